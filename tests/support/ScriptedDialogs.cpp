/*
 * Answers the program's dialogs from queues prepared by the test, so no window ever waits for a
 * user. Each method first records its call in m_calls, then takes the next answer from the queue
 * for its kind. An empty queue gives the cautious answer: no, back or cancelled. Tests look at the
 * record through count() and last().
 */
#include "ScriptedDialogs.h"

#include <algorithm>

namespace vorn::testing {

namespace {
// A queued nullopt and an empty queue both read as cancelled, but only the first uses up an entry.
// An empty path that was queued still counts as chosen.
std::optional<QString> takeAnswer(std::deque<std::optional<QString>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    const QString path = answers.front().value_or(QString());
    const bool chosen = answers.front().has_value();
    answers.pop_front();
    return chosen ? std::optional<QString>(path) : std::nullopt;
}
}  // namespace

int ScriptedDialogs::count(Kind kind) const
{
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [kind](const Call& call) { return call.kind == kind; }));
}

const ScriptedDialogs::Call* ScriptedDialogs::last(Kind kind) const
{
    // Searched from the back, so the newest call of that kind is found; null if there was none.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

void ScriptedDialogs::information(const QString& caption, const QString& text)
{
    m_calls.push_back({Kind::Information, caption, text, {}, {}});
}

void ScriptedDialogs::error(const QString& caption, const QString& text)
{
    m_calls.push_back({Kind::Error, caption, text, {}, {}});
}

bool ScriptedDialogs::question(const QString& caption, const QString& text)
{
    m_calls.push_back({Kind::Question, caption, text, {}, {}});
    if (m_questions.empty())
        return false;
    const bool yes = m_questions.front();
    m_questions.pop_front();
    return yes;
}

ui::CloseChoice ScriptedDialogs::closeWithChanges(const QString& caption, const QString& text)
{
    m_calls.push_back({Kind::CloseQuestion, caption, text, {}, {}});
    if (m_closeChoices.empty())
        return ui::CloseChoice::Back;
    const ui::CloseChoice choice = m_closeChoices.front();
    m_closeChoices.pop_front();
    return choice;
}

std::optional<QString> ScriptedDialogs::openFileName(const ui::FileDialogOptions& options)
{
    // Recorded before the answer is taken, so a cancelled dialog is counted too. The title serves
    // as caption.
    m_calls.push_back({Kind::OpenFile, options.title, {}, options, {}});
    return takeAnswer(m_opens);
}

std::optional<QString> ScriptedDialogs::saveFileName(const ui::FileDialogOptions& options)
{
    m_calls.push_back({Kind::SaveFile, options.title, {}, options, {}});
    return takeAnswer(m_saves);
}

void ScriptedDialogs::beep()
{
    m_calls.push_back({Kind::Beep, {}, {}, {}, {}});
}

std::optional<ui::VehicleForm> ScriptedDialogs::editVehicle(const QString& caption, const ui::VehicleForm& form)
{
    m_calls.push_back({Kind::VehicleForm, caption, {}, {}, form});
    if (m_vehicleForms.empty())
        return std::nullopt;
    std::optional<ui::VehicleForm> answer = m_vehicleForms.front();
    m_vehicleForms.pop_front();
    return answer;
}

bool ScriptedDialogs::openDocument(const QString& path)
{
    // Nothing is opened: the path is kept as the call's text, and the result is whatever the test
    // has set.
    m_calls.push_back({Kind::OpenDocument, {}, path, {}, {}});
    return m_viewerOpens;
}

}  // namespace vorn::testing
