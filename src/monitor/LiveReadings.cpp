/*
 * Turns raw counts and configuration registers into texts, gauge values, colours and marker
 * positions without touching a widget. Both main functions depend only on their arguments, so the
 * caller decides when to recompute and apply the results.
 */
#include "monitor/LiveReadings.h"

namespace vorn::monitor {

QString voltsText(int count)
{
    // Counted in hundredths of a volt, so no rounding and no locale can change the text.
    const int hundredths = count * 2;
    // The sign is split off because integer division would lose it: -3 counts give -6 hundredths,
    // and -6 / 100 is 0. The text becomes "-0.06 V", with the zero supplied by the two-digit
    // padding.
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3 V")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

LiveView liveView(const LiveValues& values, const model::ConfigBlock& block)
{
    namespace reg = model::reg;
    LiveView view;
    view.lambdaText = QString::number(values.lambda);
    view.lambdaVolts = voltsText(values.lambda);
    // Only the bar is clamped; text, volts and colour use the raw count. A lambda of 70 fills the
    // bar at 60 but still reads "70" and "1.40 V".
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

ThresholdMarkers thresholdMarkers(const model::ConfigBlock& block, const MarkerGeometry& bars)
{
    namespace reg = model::reg;
    const int lambda = block.reg(reg::HraNapLambda);
    const int t1 = block.reg(reg::TPSVol);
    const int t2 = block.reg(reg::TPSMaly);
    const int t3 = block.reg(reg::TPSVelky);
    ThresholdMarkers m;
    // Large and small markers share the count and scale and differ only in bar geometry.
    m.hraniceLambda = markerLeft(lambda, kLambdaGaugeMax, bars.lambdaLarge);
    m.tps1 = markerLeft(t1, kByteScale, bars.tpsLarge);
    m.tps2 = markerLeft(t2, kByteScale, bars.tpsLarge);
    m.tps3 = markerLeft(t3, kByteScale, bars.tpsLarge);
    m.hraniceLambdaL = markerLeft(lambda, kLambdaGaugeMax, bars.lambdaSmall);
    m.tps1L = markerLeft(t1, kByteScale, bars.tpsSmall);
    m.tps2L = markerLeft(t2, kByteScale, bars.tpsSmall);
    m.tps3L = markerLeft(t3, kByteScale, bars.tpsSmall);
    return m;
}

}  // namespace vorn::monitor
