#pragma once
// The page "odczyt " (TabSheet2): lambda, TPS and the motor position large, each with its bar and
// the markers standing on it. The only code that knows these controls' object names.

#include <QWidget>

#include <array>

class QLabel;

namespace vorn::ui {
class Gauge;
class Marker;
}  // namespace vorn::ui

namespace vorn::pages {

class ReadoutView : public QWidget {
    Q_OBJECT
public:
    struct Handles {
        QLabel* lambda = nullptr;         // L2
        QLabel* lambdaVolts = nullptr;    // NapetiL
        ui::Gauge* lambdaBar = nullptr;   // LaAnalog
        ui::Marker* lambdaMarker = nullptr;  // HraniceLambda
        QLabel* tps = nullptr;            // L3
        QLabel* tpsVolts = nullptr;       // NapetiT
        ui::Gauge* tpsBar = nullptr;      // TPSAnalog
        std::array<ui::Marker*, 3> tpsMarkers{};  // TPS1..TPS3
        QLabel* position = nullptr;       // L4
        ui::Gauge* positionBar = nullptr;     // PolohaAnalog
        ui::Marker* positionMax = nullptr;    // PolohaMax
        ui::Marker* positionMin = nullptr;    // PolohaMin
    };

    explicit ReadoutView(QWidget* parent = nullptr);
    [[nodiscard]] const Handles& handles() const { return m_handles; }

private:
    Handles m_handles;
};

}  // namespace vorn::pages
