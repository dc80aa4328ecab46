/*
 * Implements the UserDialogs interface with Qt Widgets, so callers that know only the interface
 * get real windows, all parented to the one widget given at construction.
 */
#pragma once
// Message boxes and file dialogs owned by a window, and the beep.

#include "ui/UserDialogs.h"

#include <QPointer>
#include <QWidget>

namespace vorn::ui {

class QtUserDialogs final : public UserDialogs {
public:
    explicit QtUserDialogs(QWidget* owner) : m_owner(owner) {}

    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    [[nodiscard]] bool question(const QString& caption, const QString& text) override;
    [[nodiscard]] CloseChoice closeWithChanges(const QString& caption, const QString& text) override;
    [[nodiscard]] std::optional<QString> openFileName(const FileDialogOptions& options) override;
    [[nodiscard]] std::optional<QString> saveFileName(const FileDialogOptions& options) override;
    void beep() override;
    [[nodiscard]] std::optional<VehicleForm> editVehicle(const QString& caption, const VehicleForm& form) override;
    [[nodiscard]] bool openDocument(const QString& path) override;

private:
    // Not owned. The pointer turns null when the widget is destroyed, so a later dialog opens
    // without a parent instead of using a dangling one.
    QPointer<QWidget> m_owner;
};

}  // namespace vorn::ui
