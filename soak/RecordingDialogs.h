#pragma once
// The window's dialogs during a soak: nobody is there to press OK, so every box is written down
// and answered at once. A question is answered no (Escape), as a technician who did not expect it
// would, until the soak says how it means to answer (at the end: close without sending, for it
// knows what it leaves unstored). No box blocks.

#include "ui/UserDialogs.h"

#include <QString>

#include <vector>

namespace vorn::soak {

class RecordingDialogs final : public ui::UserDialogs {
public:
    struct Box {
        QString caption;
        QString text;
        bool question = false;
        bool answer = false;  // a question's answer
    };

    void information(const QString& caption, const QString& text) override { m_boxes.push_back({caption, text}); }
    void error(const QString& caption, const QString& text) override { m_boxes.push_back({caption, text}); }
    [[nodiscard]] bool question(const QString& caption, const QString& text) override
    {
        m_boxes.push_back({caption, text, true, m_answer});
        return m_answer;
    }
    // The close question: "Zavřít bez odeslání" when the soak has said it will answer yes, "Zpět"
    // (the window stays open) otherwise.
    [[nodiscard]] ui::CloseChoice closeWithChanges(const QString& caption, const QString& text) override
    {
        m_boxes.push_back({caption, text, true, m_answer});
        return m_answer ? ui::CloseChoice::CloseWithoutSending : ui::CloseChoice::Back;
    }
    [[nodiscard]] std::optional<QString> openFileName(const ui::FileDialogOptions&) override { return std::nullopt; }
    [[nodiscard]] std::optional<QString> saveFileName(const ui::FileDialogOptions&) override { return std::nullopt; }
    void beep() override {}

    // How the questions from now on are answered.
    void answerQuestions(bool yes) { m_answer = yes; }

    [[nodiscard]] const std::vector<Box>& boxes() const { return m_boxes; }
    // Boxes whose text begins with `start`.
    [[nodiscard]] int countStartingWith(const QString& start) const
    {
        int n = 0;
        for (const auto& b : m_boxes)
            n += b.text.startsWith(start) ? 1 : 0;
        return n;
    }

private:
    std::vector<Box> m_boxes;
    bool m_answer = false;
};

}  // namespace vorn::soak
