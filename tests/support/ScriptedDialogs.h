#pragma once
// A stand-in for the window's dialogs: it records every box, file dialog and beep in order and
// answers from queues the test fills. An unscripted question is answered No and an unscripted file
// dialog is cancelled: what a technician pressing Escape would do.

#include "ui/UserDialogs.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace vorn::testing {

class ScriptedDialogs final : public ui::UserDialogs {
public:
    enum class Kind { Information, Error, Question, CloseQuestion, OpenFile, SaveFile, Beep, VehicleForm, OpenDocument };

    struct Call {
        Kind kind;
        QString caption;             // boxes; the title for file dialogs
        QString text;                // boxes
        ui::FileDialogOptions options;  // file dialogs
        ui::VehicleForm form;           // the vehicle form as it was offered
    };

    // Answers, used in order.
    void answerQuestion(bool yes) { m_questions.push_back(yes); }
    void answerClose(ui::CloseChoice choice) { m_closeChoices.push_back(choice); }
    void answerOpen(std::optional<QString> path) { m_opens.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { m_saves.push_back(std::move(path)); }
    // The vehicle form: the details confirmed, or nothing for "Zrušit".
    void answerVehicle(std::optional<ui::VehicleForm> form) { m_vehicleForms.push_back(std::move(form)); }
    // Whether the system's viewer opens documents (it does unless told otherwise).
    void setViewerOpens(bool opens) { m_viewerOpens = opens; }

    [[nodiscard]] const std::vector<Call>& calls() const { return m_calls; }
    [[nodiscard]] int count(Kind kind) const;
    [[nodiscard]] int beeps() const { return count(Kind::Beep); }
    // The last call of that kind; nullptr when there was none.
    [[nodiscard]] const Call* last(Kind kind) const;
    // Answers queued but never asked for.
    [[nodiscard]] bool allAnswersUsed() const { return m_questions.empty() && m_closeChoices.empty() && m_opens.empty() && m_saves.empty() && m_vehicleForms.empty(); }
    void clear() { m_calls.clear(); }

    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    [[nodiscard]] bool question(const QString& caption, const QString& text) override;
    // Unscripted: "Zpět", as Escape.
    [[nodiscard]] ui::CloseChoice closeWithChanges(const QString& caption, const QString& text) override;
    [[nodiscard]] std::optional<QString> openFileName(const ui::FileDialogOptions& options) override;
    [[nodiscard]] std::optional<QString> saveFileName(const ui::FileDialogOptions& options) override;
    void beep() override;
    // Unscripted: "Zrušit".
    [[nodiscard]] std::optional<ui::VehicleForm> editVehicle(const QString& caption, const ui::VehicleForm& form) override;
    // Records the path (the call's text); nothing is launched.
    [[nodiscard]] bool openDocument(const QString& path) override;

private:
    std::vector<Call> m_calls;
    std::deque<bool> m_questions;
    std::deque<ui::CloseChoice> m_closeChoices;
    std::deque<std::optional<QString>> m_opens;
    std::deque<std::optional<QString>> m_saves;
    std::deque<std::optional<ui::VehicleForm>> m_vehicleForms;
    bool m_viewerOpens = true;
};

}  // namespace vorn::testing
