#include "ui/WarmUp.h"

#include "ui/RegisterSpin.h"
#include "ui/ValueEdit.h"
#include "ui/WidgetKit.h"

#include <QEvent>
#include <QHash>
#include <QFont>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace vorn::ui {

namespace {

class WarmUp : public QObject {
public:
    explicit WarmUp(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's first repaint (its update request is handled before the loop turns
        // again): the steps begin once it is on the screen.
        if (watched == m_window && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            && !m_started) {
            m_started = true;
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { plan(); });
        }
        return false;
    }

private:
    void plan()
    {
        // Per font, the digits, and every character of a notice in it: a notice is hidden until a
        // block is read (the captions on the screen had their glyphs made by the first frame).
        QHash<QString, std::pair<QFont, QString>> fonts;
        for (QWidget* w : m_window->findChildren<QWidget*>()) {
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w); label && label->isHidden())
                shown = label->text();
            const QFont font = w->font();
            auto& [kept, characters] = fonts[font.key()];
            if (characters.isEmpty()) {
                kept = font;
                characters = QStringLiteral("0123456789");
            }
            for (const QChar c : shown)
                if (!c.isSpace() && !characters.contains(c))
                    characters += c;
        }
        for (const auto& [font, characters] : std::as_const(fonts)) {
            // A few characters a step.
            for (qsizetype from = 0; from < characters.size(); from += 4) {
                const QString part = characters.mid(from, 4);
                m_steps.push_back([font, part] { drawGlyphs(font, part); });
            }
        }
        // The numbers of the editors' range in each of their fonts, and those a register or a
        // reading can take in the fonts of the number fields in sight (the live readings, the
        // register edits), six a step.
        QSet<QString> numberFonts;
        const auto planNumbers = [this, &numberFonts](auto* control, int from, int to) {
            if (!numberFonts.contains(control->font().key())) {
                numberFonts.insert(control->font().key());
                QPointer kept(control);
                for (int first = from; first <= to; first += 6)
                    m_steps.push_back([kept, first] {
                        if (kept)
                            kept->prepareNumbers(first, first + 5);
                    });
            }
        };
        for (RegisterSpin* spin : m_window->findChildren<RegisterSpin*>())
            planNumbers(spin, spin->minimum(), spin->maximum());
        for (ValueEdit* edit : m_window->findChildren<ValueEdit*>()) {
            bool number = false;
            edit->text().toInt(&number);
            if (number && edit->isVisible())
                planNumbers(edit, 0, 255);
        }
        // A hidden notice (its text is set while hidden, shown once a block is read) drawn twice
        // off the screen, so that the window's style has its text's picture when it shows.
        for (QLabel* label : m_window->findChildren<QLabel*>()) {
            if (!label->isHidden() || label->text().isEmpty())
                continue;
            QPointer<QLabel> kept(label);
            m_steps.push_back([kept] {
                if (kept && kept->isHidden())
                    for (int time = 0; time < 2; ++time)
                        (void)kept->grab();
            });
        }
        // The texts a label is told it will show later, each drawn twice where the label will draw
        // it (the style keeps a text's picture the second time it sees it).
        for (QLabel* label : m_window->findChildren<QLabel*>()) {
            QPointer<QLabel> kept(label);
            for (const LaterText& later : textsShownLater(label))
                m_steps.push_back([kept, later] {
                    if (kept)
                        drawLaterText(*kept, later);
                });
        }
        // The panels of the register edits in each mark's colour.
        for (ValueEdit* edit : m_window->findChildren<ValueEdit*>()) {
            if (!edit->isVisible() || !marksAgainstUnit(edit))
                continue;
            QPointer<ValueEdit> kept(edit);
            m_steps.push_back([kept] {
                if (kept)
                    kept->preparePanels(unitMarkBases(kept));
            });
        }
        for (RegisterSpin* spin : m_window->findChildren<RegisterSpin*>()) {
            QPointer<RegisterSpin> kept(spin);
            m_steps.push_back([kept] {
                if (kept)
                    kept->prepareFrame(unitMarkBases(kept));
            });
        }
        next();
    }

    void next()
    {
        if (m_next >= m_steps.size()) {
            deleteLater();
            return;
        }
        m_steps[m_next++]();
        QTimer::singleShot(0, this, [this] { next(); });
    }

    static void drawLaterText(const QLabel& label, const LaterText& later)
    {
        // Where and how the label lays out a plain text: its contents less its margin and indent
        // (half an 'x' on a framed label without one), aligned by the text's own direction.
        QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        const Qt::LayoutDirection direction = later.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int alignment = QStyle::visualAlignment(direction, label.alignment());
        int indent = label.indent();
        if (indent < 0 && label.frameWidth() > 0)
            indent = label.fontMetrics().horizontalAdvance(u'x') / 2 - label.margin();
        if (indent > 0) {
            if (alignment & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            if (alignment & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (alignment & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (alignment & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        // A label expands tabs in its text, and says so to the style.
        int flags = alignment | Qt::TextExpandTabs
            | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        if (label.wordWrap())
            flags |= Qt::TextWordWrap;
        QStyleOption option;
        option.initFrom(&label);
        option.palette.setColor(label.foregroundRole(), later.colour);
        const qreal ratio = label.devicePixelRatioF();
        QPixmap scratch(label.size() * ratio);
        scratch.setDevicePixelRatio(ratio);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        p.setFont(label.font());
        p.setLayoutDirection(label.layoutDirection());
        for (int time = 0; time < 2; ++time)
            label.style()->drawItemText(&p, room, flags, option.palette, label.isEnabled(), later.text,
                                        label.foregroundRole());
    }

    static void drawGlyphs(const QFont& font, const QString& characters)
    {
        QImage scratch(600, 160, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        p.setFont(font);
        p.setPen(Qt::black);
        // A glyph is kept per quarter of a pixel it starts at: each character at each of the four.
        for (int quarter = 0; quarter < 4; ++quarter)
            for (qsizetype i = 0; i < characters.size(); ++i)
                p.drawText(QPointF(2 + 40 * static_cast<qreal>(i) + quarter * 0.25, 40 + quarter * 30),
                           QString(characters.at(i)));
    }

    QWidget* m_window;
    bool m_started = false;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
};

}  // namespace

void warmUpAfterFirstFrame(QWidget* window)
{
    if (window)
        new WarmUp(window);
}

}  // namespace vorn::ui
