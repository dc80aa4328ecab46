/*
 * Converts raw counts into the texts, bar positions, colours and marker positions the window
 * needs. liveView combines one reading with the thresholds in the configuration block, while the
 * marker functions need only the block and the bar geometry. thresholdPlaces handles one lambda
 * and TPS pair, and thresholdMarkers runs it for the large and the small bars.
 */
#include "model/LiveReadings.h"

namespace vorn::model {

QString voltsNumber(int count, int decimals)
{
    // Counted in hundredths of a volt, so no rounding of a double and no locale can change the text.
    // A count is an even number of hundredths, so a tenth never lies half-way and rounds one way.
    const int hundredths = count * 2;
    // The sign is split off because integer division would lose it below one volt: -25 counts must
    // give "-0.50".
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    if (decimals <= 1) {
        // Adding 5 rounds to the nearest tenth, with carry: 49 counts are 98 hundredths, 103 / 10
        // = 10 tenths, "1.0".
        const int tenths = (magnitude + 5) / 10;
        return QStringLiteral("%1%2.%3").arg(sign).arg(tenths / 10).arg(tenths % 10);
    }
    // The remainder is padded to two digits, so 102 counts read "2.04" and not "2.4".
    return QStringLiteral("%1%2.%3").arg(sign).arg(magnitude / 100).arg(magnitude % 100, 2, 10, QChar(u'0'));
}

QString voltsText(int count) { return voltsNumber(count) + QStringLiteral(" V"); }

LiveView liveView(const Reading& values, const model::ConfigBlock& block)
{
    namespace reg = ::vorn::model::reg;
    LiveView view;
    view.lambdaText = QString::number(values.lambda);
    view.lambdaVolts = voltsText(values.lambda);
    // Only the bar is clamped; text and colour use the raw count. With a threshold of 70, a lambda
    // of 65 fills the bar but stays green.
    view.lambdaGauge = {gaugeProgress(values.lambda, kLambdaGaugeMax),
                        lambdaColour(values.lambda, block.reg(reg::HraNapLambda))};
    view.tpsText = QString::number(values.tps);
    view.tpsVolts = voltsText(values.tps);
    view.tpsGauge = {gaugeProgress(values.tps, kTpsGaugeMax),
                     tpsColour(values.tps, block.reg(reg::TPSVelky))};
    view.positionText = QString::number(values.position);
    view.positionProgress = gaugeProgress(values.position, kPositionGaugeMax);
    return view;
}

ThresholdPlaces thresholdPlaces(const model::ConfigBlock& block, const BarGeometry& lambdaBar,
                                const BarGeometry& tpsBar)
{
    namespace reg = ::vorn::model::reg;
    // The order must match ThresholdPlaces: all its members are int, so a swap would still
    // compile.
    return {markerLeft(block.reg(reg::HraNapLambda), kLambdaGaugeMax, lambdaBar),
            markerLeft(block.reg(reg::TPSVol), kByteScale, tpsBar),
            markerLeft(block.reg(reg::TPSMaly), kByteScale, tpsBar),
            markerLeft(block.reg(reg::TPSVelky), kByteScale, tpsBar)};
}

ThresholdMarkers thresholdMarkers(const model::ConfigBlock& block, const MarkerGeometry& bars)
{
    const ThresholdPlaces large = thresholdPlaces(block, bars.lambdaLarge, bars.tpsLarge);
    const ThresholdPlaces small = thresholdPlaces(block, bars.lambdaSmall, bars.tpsSmall);
    return {large.lambda, large.tps1, large.tps2, large.tps3, small.lambda, small.tps1, small.tps2, small.tps3};
}

}  // namespace vorn::model
