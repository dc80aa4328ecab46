#include "ui/WidgetKit.h"

#include "ui/Colors.h"
#include "ui/PageTabs.h"
#include "ui/PanelCacheStyle.h"
#include "ui/RegisterSpin.h"
#include "ui/ValueEdit.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace vorn::ui {

namespace {
template <typename W>
W* place(W* widget, std::string_view name, const QRect& geometry, const QFont& font)
{
    if (!name.empty())
        widget->setObjectName(text(name));
    widget->setGeometry(geometry);
    widget->setFont(font);
    return widget;
}
}  // namespace

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void setBackground(QWidget* widget, const QColor& color)
{
    if (const std::optional<QColor> own = PanelCacheStyle::ownFill(widget)) {
        if (*own == color)
            return;
        PanelCacheStyle::setOwnFill(widget, color);
        // The box, and the opaque controls on it: they fill their rectangles with its colour and are
        // left out of its repaint.
        std::vector<QWidget*> changing{widget};
        for (QObject* child : widget->children())
            if (auto* control = qobject_cast<QWidget*>(child);
                control && !control->isWindow() && control->testAttribute(Qt::WA_OpaquePaintEvent))
                changing.push_back(control);
        updateInScreenOrder(std::move(changing));
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {

class OwnBackground : public QObject {
public:
    explicit OwnBackground(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
        widget->parentWidget()->installEventFilter(this);
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        PanelCacheStyle::setRepaintsAlone(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QWidget* group = m_widget->parentWidget();
        if (watched == group) {
            // An opaque child is left out when its parent is repainted: the box's new colour
            // must reach it.
            if (event->type() == QEvent::PaletteChange)
                m_widget->update();
        } else if (event->type() == QEvent::Paint) {
            // The box's colour as it is now: a regime box turns red and back. The window's style
            // paints it under a spin box itself, in one picture with the frame.
            if (!PanelCacheStyle::paintsBackgroundOf(m_widget)) {
                // On a page shown before the tab widget placed it, the fill is known from its
                // next paint on.
                const QBrush under = colourUnder(group);
                const bool known = under.style() != Qt::NoBrush;
                if (known)
                    QPainter(m_widget).fillRect(m_widget->rect(), under);
                if (known != m_widget->testAttribute(Qt::WA_OpaquePaintEvent))
                    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, known);
            }
        } else if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange) {
            // The style's polish (before the first show, and with a new style) takes the attribute
            // from spin boxes and buttons.
            m_widget->setAttribute(Qt::WA_OpaquePaintEvent,
                                   PanelCacheStyle::paintsBackgroundOf(m_widget)
                                       || colourUnder(group).style() != Qt::NoBrush);
        }
        return false;
    }

private:
    // What lies under a control on its box: the box's colour; on a page, the tab pane's fill where
    // the pane is one colour there (none otherwise, and the control is drawn over the page).
    static QBrush colourUnder(const QWidget* group)
    {
        if (const PageTabs* tabs = PageTabs::holding(group)) {
            const QColor fill = tabs->keptFillUnder(group);
            return fill.isValid() ? QBrush(fill) : QBrush();
        }
        return PanelCacheStyle::fillOf(group);
    }

    QWidget* m_widget;
};

}  // namespace

namespace {

// Dark blue: it stands out on the grey button face and on the green, red and aqua boxes alike.
constexpr QColor kFocusFrameColour{0, 0, 160};

// Draws a plain dark frame round a focused button after the style has drawn it: the style's own
// focus mark is a faint line that disappears on the green and red regime boxes.
class FocusFrame : public QObject {
public:
    explicit FocusFrame(QPushButton* button) : QObject(button), m_button(button) { button->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::Paint || m_painting || !m_button->hasFocus())
            return false;
        // The button paints itself first (event() runs no filters), then the frame goes on top.
        m_painting = true;
        static_cast<QObject*>(m_button)->event(event);
        m_painting = false;
        QPainter painter(m_button);
        painter.setPen(QPen(kFocusFrameColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(m_button->rect()).adjusted(1, 1, -1, -1));
        return true;
    }

private:
    QPushButton* m_button;
    bool m_painting = false;
};

}  // namespace

void takeEnter(QPushButton* button)
{
    // A push button outside a dialog ignores Return unless it is auto-default; a technician who
    // pressed Enter on a focused "zapisz" must not walk away believing the value went out.
    button->setAutoDefault(true);
    new FocusFrame(button);
}

namespace {

// QGroupBox's own option for its paint (the style option it hands the style), through a pointer
// to its member: QGroupBox::initStyleOption is open to its subclasses only.
struct GroupBoxOption : QGroupBox {
    using Init = void (QGroupBox::*)(QStyleOptionGroupBox*) const;
    static Init of() { return &GroupBoxOption::initStyleOption; }
};

// QPushButton's own option for its paint, the same way: a button at rest is drawn by its box.
struct PushButtonOption : QPushButton {
    using Init = void (QPushButton::*)(QStyleOptionButton*) const;
    static Init of() { return &PushButtonOption::initStyleOption; }
};

// What a box paints of its own beyond the style's box: its own fill under it (keepColourToItself)
// and the captions and buttons at rest over it (drawWithItsBox), each the way the control would
// draw itself.
class BoxPaint : public QObject {
public:
    explicit BoxPaint(QWidget* box) : QObject(box), m_box(box) { box->installEventFilter(this); }

    static BoxPaint* of(QWidget* box)
    {
        for (QObject* child : box->children())
            if (auto* paint = dynamic_cast<BoxPaint*>(child))
                return paint;
        return new BoxPaint(box);
    }

    void fillItself()
    {
        PanelCacheStyle::setOwnFill(m_box, background(m_box));
        m_box->setAttribute(Qt::WA_OpaquePaintEvent);
        m_box->update();
    }

    void take(QLabel* caption)
    {
        m_captions.push_back({caption, caption->text()});
        caption->installEventFilter(this);
        // A label whose updates are off is left out of every paint of the window, its box's too.
        caption->setUpdatesEnabled(false);
        connect(caption, &QObject::destroyed, this, [this, caption] {
            m_captions.erase(std::remove_if(m_captions.begin(), m_captions.end(),
                                            [caption](const Caption& c) { return c.label == caption; }),
                             m_captions.end());
        });
        m_box->update(caption->geometry());
    }

    void take(QPushButton* button)
    {
        m_buttons.push_back({button, button->text()});
        button->installEventFilter(this);
        connect(button, &QObject::destroyed, this, [this, button] {
            m_buttons.erase(std::remove_if(m_buttons.begin(), m_buttons.end(),
                                           [button](const Button& b) { return b.button == button; }),
                            m_buttons.end());
        });
        settle(button);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box) {
            const bool fills = PanelCacheStyle::ownFill(m_box).has_value();
            if (fills && (event->type() == QEvent::Show || event->type() == QEvent::StyleChange)) {
                // Whatever the style's polish did, the box fills every pixel of itself.
                m_box->setAttribute(Qt::WA_OpaquePaintEvent);
                return false;
            }
            if (event->type() == QEvent::LayoutRequest) {
                // A caption or button given a new text asks its box to lay it out again (a control
                // that paints nothing asks for no repaint): the box repaints where the text changed.
                for (const Caption& caption : m_captions)
                    if (caption.label->text() != caption.shown)
                        m_box->update(caption.label->geometry());
                for (const Button& b : m_buttons)
                    if (b.button->text() != b.shown)
                        m_box->update(b.button->geometry());
                return false;
            }
            if (event->type() != QEvent::Paint || m_painting)
                return false;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            if (fills && paintFromPicture()) {
                noteShown(region);
                return true;
            }
            if (fills) {
                // In one fill: the window's clip keeps it to the parts asked for.
                QPainter painter(m_box);
                const QBrush colour(*PanelCacheStyle::ownFill(m_box));
                painter.fillRect(region.boundingRect(), colour);
            }
            // The box paints itself (event() runs no filters), then the captions go on top, where
            // the labels, its children, would have painted theirs.
            m_painting = true;
            static_cast<QObject*>(m_box)->event(event);
            m_painting = false;
            std::optional<QPainter> painter;
            const auto onto = [&]() -> QPainter& {
                if (!painter)
                    painter.emplace(m_box);
                return *painter;
            };
            drawCaptions(region, onto);
            drawButtons(region, onto);
            noteShown(region);
            return true;
        }
        if (auto* button = qobject_cast<QPushButton*>(watched); button && taken(button))
            return buttonEvent(button, event);
        // What changes a caption's look repaints the box where the caption is: the label itself
        // asks for nothing, its updates being off (where it was, the window repaints the box). A
        // label being destroyed is a QLabel no more when it is hidden.
        const auto* caption = static_cast<const QWidget*>(watched);
        if (changesLook(event->type()))
            m_box->update(caption->geometry());
        return false;
    }

private:
    // A caption, the text it was last drawn with.
    struct Caption {
        QLabel* label;
        QString shown;
    };
    // A button the box draws at rest, the text it was last drawn with.
    struct Button {
        QPushButton* button;
        QString shown;
    };

    // What changes how a control the box draws looks, or where it lies: the box repaints where it
    // is (where it was, the window repaints the box).
    static bool changesLook(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            return true;
        default:
            return false;
        }
    }

    [[nodiscard]] bool taken(const QPushButton* button) const
    {
        return std::any_of(m_buttons.begin(), m_buttons.end(), [button](const Button& b) { return b.button == button; });
    }

    // A button the mouse is over, that is held down or has the focus paints itself: its look follows
    // the hand. At rest the box draws it, and the button, its updates off, is left out of every
    // paint of the window (a button's paint costs more than its picture).
    static bool live(const QPushButton* button)
    {
        return button->underMouse() || button->isDown() || button->hasFocus();
    }

    // The button rests or paints itself as its state is now. Either way the box repaints under it:
    // a button's rounded corners are drawn over what lies beneath, which must be the box alone.
    void settle(QPushButton* button) { setResting(button, !live(button)); }

    void setResting(QPushButton* button, bool rests)
    {
        if (rests == !button->updatesEnabled())
            return;
        button->setUpdatesEnabled(!rests);
        m_box->update(button->geometry());
    }

    void settleLater(QPushButton* button)
    {
        QTimer::singleShot(0, this, [this, button = QPointer<QPushButton>(button)] {
            if (button && taken(button))
                settle(button);
        });
    }

    bool buttonEvent(QPushButton* button, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
            // Before the button takes it: the look it turns to is its own to paint.
            setResting(button, false);
            settleLater(button);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut:
        case QEvent::KeyRelease:
            settleLater(button);
            break;
        case QEvent::ActivationChange:
            if (!button->updatesEnabled() && !button->palette().isEqual(QPalette::Active, QPalette::Inactive))
                m_box->update(button->geometry());
            break;
        default:
            if (changesLook(event->type()) && !button->updatesEnabled())
                m_box->update(button->geometry());
            break;
        }
        return false;
    }

    [[nodiscard]] static bool rests(const QPushButton* button)
    {
        return !button->isHidden() && !button->updatesEnabled();
    }

    // The resting buttons within `region`, each as QPushButton paints itself: a painter set up on
    // the button (its pen, background, font and direction, and the smoothing QStylePainter turns on),
    // the button's own option, the style's push button.
    void drawButtons(const QRegion& region, const std::function<QPainter&()>& onto) const
    {
        for (const Button& b : m_buttons) {
            QPushButton* button = b.button;
            const QRect place = button->geometry();
            if (!rests(button) || !region.intersects(place))
                continue;
            QPainter& painter = onto();
            painter.save();
            painter.setClipRect(place);
            painter.translate(place.topLeft());
            painter.setPen(QPen(button->palette().brush(button->foregroundRole()), 1));
            painter.setBackground(button->palette().brush(button->backgroundRole()));
            painter.setFont(button->font());
            painter.setLayoutDirection(button->layoutDirection());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QStyleOptionButton option;
            (button->*PushButtonOption::of())(&option);
            button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
            painter.restore();
        }
    }

    // How a caption draws its text, as a plain label draws it.
    static int textFlags(const QLabel* caption)
    {
        const Qt::LayoutDirection direction = caption->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        int flags = QStyle::visualAlignment(direction, caption->alignment()) | Qt::TextExpandTabs
            | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        if (caption->wordWrap())
            flags |= Qt::TextWordWrap;
        return flags;
    }

    // The captions within `region`, each onto the painter `onto` gives (made on first need).
    void drawCaptions(const QRegion& region, const std::function<QPainter&()>& onto) const
    {
        for (const Caption& caption : m_captions) {
            const QLabel* label = caption.label;
            const QRect place = label->geometry();
            if (label->isHidden() || !region.intersects(place))
                continue;
            QPainter& painter = onto();
            painter.save();
            // The caption's own rectangle: the box's paint is clipped to the box less its opaque
            // controls, a many-sided clip that every line of a text picture would be cut against.
            painter.setClipRect(place);
            painter.translate(place.topLeft());
            painter.setFont(label->font());
            QStyleOption option;
            option.initFrom(label);
            label->style()->drawItemText(&painter, label->contentsRect(), textFlags(label), option.palette,
                                         label->isEnabled(), label->text(), label->foregroundRole());
            painter.restore();
        }
    }

    // The box as it looks now, for its kept picture.
    [[nodiscard]] PanelCacheStyle::BoxLook lookNow(const QStyleOptionGroupBox& option, qreal dpr) const
    {
        PanelCacheStyle::BoxLook look;
        look.size = m_box->size();
        look.dprPercent = qRound(dpr * 100);
        look.fill = PanelCacheStyle::ownFill(m_box)->rgba();
        look.palette = option.palette;
        look.font = m_box->font();
        look.state = static_cast<int>(option.state);
        look.titled = !option.text.isEmpty();
        look.checkable = (option.subControls & QStyle::SC_GroupBoxCheckBox) != 0;
        look.flat = (option.features & QStyleOptionFrame::Flat) != 0;
        look.captions.reserve(m_captions.size());
        for (const Caption& caption : m_captions) {
            const QLabel* label = caption.label;
            if (label->isHidden())
                continue;
            const QPalette::ColorGroup group = !label->isEnabled() ? QPalette::Disabled
                                               : label->isActiveWindow() ? QPalette::Active
                                                                         : QPalette::Inactive;
            look.captions.push_back({label->text(), label->font(), label->geometry(), label->contentsRect(),
                                     textFlags(label), label->palette().color(group, label->foregroundRole()).rgba(),
                                     label->isEnabled()});
        }
        for (const Button& b : m_buttons) {
            const QPushButton* button = b.button;
            if (!rests(button))
                continue;
            QStyleOptionButton option;
            (button->*PushButtonOption::of())(&option);
            look.buttons.push_back({option.text, button->font(), button->geometry(), static_cast<int>(option.state),
                                    static_cast<int>(option.features), PanelCacheStyle::coloursOf(option.palette),
                                    option.direction});
        }
        return look;
    }

    // The box's own style option, for a paint from its picture; none where the box cannot be laid
    // so: under another style, or with a caption reaching its title or check box as the style lays
    // them out, with room for the focus frame round them (drawn over the title the plain way, the
    // caption would lie under it from a picture).
    [[nodiscard]] std::optional<QStyleOptionGroupBox> pictureOption() const
    {
        auto* box = qobject_cast<QGroupBox*>(m_box);
        const auto* style = box ? qobject_cast<const PanelCacheStyle*>(box->style()) : nullptr;
        if (!style)
            return std::nullopt;
        QStyleOptionGroupBox option;
        (box->*GroupBoxOption::of())(&option);
        QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (option.subControls & QStyle::SC_GroupBoxCheckBox)
            title |= style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
        title.adjust(-4, -4, 4, 4);
        for (const Caption& caption : m_captions)
            if (!caption.label->isHidden() && caption.label->geometry().intersects(title))
                return std::nullopt;
        return option;
    }

    // The box laid from its kept picture (its colour, frame, captions and resting buttons in one
    // copy) with its title drawn over it, as QGroupBox draws it. False where the box must draw itself: under
    // another style, with a caption across the title, or a look with no picture yet (one is made
    // once the loop is idle).
    bool paintFromPicture()
    {
        std::optional<QStyleOptionGroupBox> option = pictureOption();
        if (!option)
            return false;
        const auto* style = static_cast<const PanelCacheStyle*>(m_box->style());
        QPainter painter(m_box);
        if (!PanelCacheStyle::keepsTextPicturesFor(m_box, &painter))
            return false;
        const QPixmap picture = style->boxPicture(lookNow(*option, painter.device()->devicePixelRatio()));
        if (picture.isNull()) {
            if (!std::exchange(m_pictureAsked, true))
                style->makeLater(this, [this] {
                    m_pictureAsked = false;
                    makePicture();
                });
            return false;
        }
        copyWhereAsked(&painter, QPoint(0, 0), picture);
        option->subControls &= ~QStyle::SubControls(QStyle::SC_GroupBoxFrame);
        style->drawComplexControl(QStyle::CC_GroupBox, &*option, &painter, m_box);
        return true;
    }

    // The picture of the box's look: its colour, its frame as the style draws it, its captions and
    // its resting buttons.
    void makePicture() const
    {
        const std::optional<QStyleOptionGroupBox> option = pictureOption();
        if (!option || !PanelCacheStyle::ownFill(m_box))
            return;
        const auto* style = static_cast<const PanelCacheStyle*>(m_box->style());
        const qreal dpr = m_box->devicePixelRatio();
        const PanelCacheStyle::BoxLook look = lookNow(*option, dpr);
        if (!style->boxPicture(look).isNull())
            return;
        QPixmap made(m_box->size() * dpr);
        made.setDevicePixelRatio(dpr);
        made.fill(*PanelCacheStyle::ownFill(m_box));
        {
            QPainter into(&made);
            if (!PanelCacheStyle::keepsTextPicturesFor(m_box, &into))
                return;
            // Set up as a painter on the box is.
            into.setPen(QPen(m_box->palette().brush(m_box->foregroundRole()), 1));
            into.setBackground(m_box->palette().brush(m_box->backgroundRole()));
            into.setFont(m_box->font());
            QStyleOptionGroupBox frame = *option;
            frame.subControls &= QStyle::SC_GroupBoxFrame;
            style->drawComplexControl(QStyle::CC_GroupBox, &frame, &into, m_box);
            drawCaptions(QRegion(m_box->rect()), [&into]() -> QPainter& { return into; });
            drawButtons(QRegion(m_box->rect()), [&into]() -> QPainter& { return into; });
        }
        style->keepBoxPicture(look, made);
    }

    // The captions within `region` are on the screen as they are now.
    void noteShown(const QRegion& region)
    {
        for (Caption& caption : m_captions)
            if (!caption.label->isHidden() && region.intersects(caption.label->geometry()))
                caption.shown = caption.label->text();
        for (Button& b : m_buttons)
            if (rests(b.button) && region.intersects(b.button->geometry()))
                b.shown = b.button->text();
    }

    QWidget* m_box;
    std::vector<Caption> m_captions;
    std::vector<Button> m_buttons;
    bool m_painting = false;
    bool m_pictureAsked = false;
};

}  // namespace

void keepColourToItself(QWidget* box)
{
    BoxPaint::of(box)->fillItself();
}

bool isPlainTextLabel(const QLabel* label)
{
    return label->frameShape() == QFrame::NoFrame && label->margin() == 0 && label->indent() <= 0
        && label->textFormat() != Qt::RichText
        && !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) && !label->buddy()
        && label->pixmap().isNull();
}

bool drawWithItsBox(QLabel* caption)
{
    QWidget* box = caption ? caption->parentWidget() : nullptr;
    if (!box || !isPlainTextLabel(caption))
        return false;
    BoxPaint::of(box)->take(caption);
    return true;
}

bool drawWithItsBox(QPushButton* button)
{
    QWidget* box = button ? button->parentWidget() : nullptr;
    if (!box || !button->icon().isNull() || button->menu())
        return false;
    BoxPaint::of(box)->take(button);
    return true;
}

void updateInScreenOrder(std::vector<QWidget*> widgets)
{
    std::vector<std::pair<QPoint, QWidget*>> placed;
    placed.reserve(widgets.size());
    for (QWidget* w : widgets)
        if (w)
            placed.emplace_back(w->mapTo(w->window(), QPoint(0, 0)), w);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    for (const auto& [at, w] : placed)
        w->update();
}

void repaintAlone(QWidget* widget)
{
    new OwnBackground(widget);
}

void keepOwnPalette(QWidget* widget)
{
    QPalette palette = widget->palette();
    // Not the box's colour of the moment: the style draws a control's outline from it, which would
    // stay green on a box turned red.
    palette.setBrush(QPalette::Window, QApplication::palette(widget).window());
    palette.setResolveMask(~QPalette::ResolveMask(0));
    widget->setPalette(palette);
}

namespace {

// What is kept beside a widget in `kept`, made at its first asking and gone with the widget.
template <typename Widget, typename T>
T& keptBeside(QHash<const Widget*, T>& kept, Widget* widget)
{
    auto found = kept.find(widget);
    if (found == kept.end()) {
        found = kept.insert(widget, T{});
        QObject::connect(widget, &QObject::destroyed, [&kept, widget] { kept.remove(widget); });
    }
    return *found;
}

// How each marked editor stands: the mark it shows and its field's own base under the tints. Kept
// beside the editors, not as their dynamic properties: a property is looked up by name through the
// whole class's property table first, and a block read marks every editor of a page.
struct MarkState {
    int mark = -1;  // none shown yet
    QColor base;    // the field's own base, kept when it was first marked
};

QHash<const QWidget*, MarkState>& markStates()
{
    static QHash<const QWidget*, MarkState> states;
    return states;
}

void setToolTipIfNew(QWidget* widget, const QString& tip)
{
    // A tip set anew, though the same, sends the widget a change event each time.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

QHash<const QLabel*, QList<LaterText>>& laterTexts()
{
    static QHash<const QLabel*, QList<LaterText>> texts;
    return texts;
}

}  // namespace

void mayShowLater(QLabel* label, const QList<LaterText>& texts)
{
    if (label)
        keptBeside(laterTexts(), label) = texts;
}

QList<LaterText> textsShownLater(const QLabel* label) { return laterTexts().value(label); }

bool marksAgainstUnit(const QWidget* editor) { return markStates().contains(editor); }

QList<QColor> unitMarkBases(QWidget* editor)
{
    const auto found = markStates().constFind(editor);
    const bool kept = found != markStates().constEnd() && found->mark >= 0;
    return {kept ? found->base : markShownIn(editor)->palette().color(QPalette::Base), colors::kDiffersFromUnit,
            colors::kUnknownInUnit};
}

QWidget* markShownIn(QWidget* editor)
{
    // A spin box shows the mark in its text field: the style keeps a picture of every spin box it
    // draws, keyed by the spin box's palette, and a palette set anew is a new key every time (Qt
    // numbers each copy), so tinting the spin boxes themselves at every read, edit and lost line
    // left a new set of pictures each time in Qt's picture cache, which grew to its 10 MB limit.
    // A line edit's background is drawn, not cached.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        if (auto* field = spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            return field;
    return editor;
}

void markAgainstUnit(QWidget* editor, model::RegisterMark mark, const QString& unitText)
{
    if (!editor)
        return;
    MarkState& state = keptBeside(markStates(), editor);
    if (state.mark != static_cast<int>(mark)) {
        QWidget* tinted = markShownIn(editor);
        if (state.mark < 0) {
            state.base = tinted->palette().color(QPalette::Base);
            if (tinted != editor) {
                tinted->setBackgroundRole(QPalette::Base);
                tinted->setAutoFillBackground(true);
            }
        }
        QPalette palette = tinted->palette();
        switch (mark) {
        case model::RegisterMark::Same:
            palette.setColor(QPalette::Base, state.base);
            break;
        case model::RegisterMark::Differs:
            palette.setColor(QPalette::Base, colors::kDiffersFromUnit);
            break;
        case model::RegisterMark::Unknown:
            palette.setColor(QPalette::Base, colors::kUnknownInUnit);
            break;
        }
        tinted->setPalette(palette);
    }
    state.mark = static_cast<int>(mark);
    switch (mark) {
    case model::RegisterMark::Same:
        setToolTipIfNew(editor, QString());
        break;
    case model::RegisterMark::Differs:
        setToolTipIfNew(editor, QStringLiteral("Liší se od ŘJ, v ŘJ je %1").arg(unitText));
        break;
    case model::RegisterMark::Unknown:
        setToolTipIfNew(editor, QStringLiteral("Hodnota v ŘJ není známa"));
        break;
    }
}

QColor background(const QWidget* widget)
{
    if (const std::optional<QColor> own = PanelCacheStyle::ownFill(widget))
        return *own;
    return widget->palette().color(QPalette::Window);
}

QLabel* makeLabel(QWidget* parent, std::string_view name, std::string_view caption, const QRect& geometry,
                  const QFont& font, Qt::Alignment alignment)
{
    auto* label = place(new QLabel(text(caption), parent), name, geometry, font);
    label->setAlignment(alignment);
    return label;
}

QLabel* makeNotice(QWidget* parent, std::string_view name, const QRect& geometry, const QFont& font,
                   Qt::Alignment alignment)
{
    QLabel* notice = makeLabel(parent, name, "dane naczytane", geometry, font, alignment);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    notice->setPalette(palette);
    notice->hide();
    return notice;
}

QPushButton* makeButton(QWidget* parent, std::string_view name, std::string_view caption,
                        const QRect& geometry, const QFont& font)
{
    auto* button = place(new QPushButton(text(caption), parent), name, geometry, font);
    takeEnter(button);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, std::string_view name, std::string_view content, const QRect& geometry,
                    const QFont& font)
{
    return place(new ValueEdit(text(content), parent), name, geometry, font);
}

RegisterSpin* makeSpin(QWidget* parent, std::string_view name, const QRect& geometry, const QFont& font)
{
    auto* spin = place(new RegisterSpin(parent), name, geometry, font);
    spin->setRange(0, 255);
    spin->setSingleStep(1);
    spin->setValue(0);
    spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return spin;
}

QGroupBox* makeGroup(QWidget* parent, std::string_view name, std::string_view caption, const QRect& geometry,
                     const QFont& font)
{
    return place(new QGroupBox(text(caption), parent), name, geometry, font);
}

QRadioButton* makeRadio(QWidget* parent, std::string_view name, std::string_view caption,
                        const QRect& geometry, const QFont& font)
{
    return place(new QRadioButton(text(caption), parent), name, geometry, font);
}

}  // namespace vorn::ui
