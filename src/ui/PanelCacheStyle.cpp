#include "ui/PanelCacheStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCache>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSet>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QStyleOption>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace vorn::ui {

namespace {

// A copy lands on the very pixels the style would have drawn only under a whole-pixel shift, and
// only on a surface of pixels like the pictures' own (not a PDF or a printer, whose text and
// lines the style draws as outlines, and not at another resolution, which sizes fonts in points
// apart).
bool copiesExactly(const QPainter* painter)
{
    const QTransform& t = painter->transform();
    const QPaintDevice* device = painter->device();
    if (!device || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The engine, not the device: a widget drawn into a document paints on the document's engine.
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    static const int pictureDpi = QPixmap(1, 1).logicalDpiY();
    return device->logicalDpiY() == pictureDpi;
}

// Copies the part of `picture` at `at` that the paint under way was asked for (the bounding box of
// its region): a group box's frame under a marker that moved is a strip of it, and the copy of
// the whole picture under a clip goes over every line of it.
void copyAskedPart(QPainter* painter, const QPoint& at, const QPixmap& picture)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform& toDevice = painter->deviceTransform();
    const QRect whole(at, picture.deviceIndependentSize().toSize());
    if (!engine || engine->systemClip().isEmpty() || toDevice.type() > QTransform::TxTranslate) {
        painter->drawPixmap(at, picture);
        return;
    }
    const QPoint shift(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QRect shown = engine->systemClip().boundingRect().translated(-shift) & whole;
    if (shown == whole) {
        painter->drawPixmap(at, picture);
        return;
    }
    if (shown.isEmpty())
        return;
    const qreal dpr = picture.devicePixelRatio();
    const QRect from = shown.translated(-at);
    painter->drawPixmap(shown, picture, QRectF(from.x() * dpr, from.y() * dpr, from.width() * dpr, from.height() * dpr));
}

constexpr QStyle::State kStateThatShows = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Sunken
    | QStyle::State_ReadOnly | QStyle::State_MouseOver | QStyle::State_Active;

// Every colour of the palette's group in use: the style derives outlines and shadows from several.
constexpr int kRoleCount = QPalette::NColorRoles;

using Colours = std::array<QRgb, kRoleCount>;

size_t hashColours(const Colours& colours, size_t seed)
{
    for (const QRgb c : colours)
        seed = qHashMulti(seed, c);
    return seed;
}

void keepColours(const QPalette& palette, Colours& colours)
{
    // Every picture looked up reads all the colours of a palette; a page's controls have a palette
    // each, and keep it. The colours are remembered by the palette's key (the same for its copies,
    // a new one for every change) and group.
    static QHash<std::pair<qint64, int>, Colours> seen;
    const std::pair<qint64, int> key{palette.cacheKey(), palette.currentColorGroup()};
    if (const auto found = seen.constFind(key); found != seen.constEnd()) {
        colours = *found;
        return;
    }
    for (int role = 0; role < kRoleCount; ++role)
        colours[static_cast<std::size_t>(role)] = palette.color(static_cast<QPalette::ColorRole>(role)).rgba();
    if (seen.size() >= 512)
        seen.clear();
    seen.insert(key, colours);
}

// What a frame's drawing depends on.
struct PanelKey {
    int element = 0;
    int width = 0;
    int height = 0;
    int dprPercent = 0;
    int state = 0;
    int lineWidth = 0;
    int midLineWidth = 0;
    int titleHeight = 0;  // group boxes: the frame starts below the title's line
    // Spin boxes: which parts, which of them under the mouse, which arrows may step, the arrows'
    // kind, whether framed, and the direction.
    int subControls = 0;
    int activeSubControls = 0;
    int stepEnabled = 0;
    int buttonSymbols = 0;
    int direction = 0;
    // A spin box whose background the style paints: the colour under it (0 when transparent).
    QRgb background = 0;
    Colours colours{};

    bool operator==(const PanelKey&) const = default;
};

size_t qHash(const PanelKey& k, size_t seed = 0)
{
    seed = qHashMulti(seed, k.element, k.width, k.height, k.dprPercent, k.state, k.lineWidth, k.midLineWidth,
                      k.titleHeight, k.subControls, k.activeSubControls, k.stepEnabled, k.buttonSymbols, k.direction,
                      k.background);
    return hashColours(k.colours, seed);
}

void keepColours(const QStyleOption* option, PanelKey& key)
{
    keepColours(option->palette, key.colours);
}

bool keyFor(QStyle::PrimitiveElement element, const QStyleOption* option, const QWidget* widget, qreal dpr,
            PanelKey& key)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame)
        return false;
    key.element = element;
    key.width = option->rect.width();
    key.height = option->rect.height();
    key.dprPercent = qRound(dpr * 100);
    key.state = static_cast<int>(option->state & kStateThatShows);
    key.lineWidth = frame->lineWidth;
    key.midLineWidth = frame->midLineWidth;
    key.direction = option->direction;
    if (element == QStyle::PE_FrameGroupBox) {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        key.titleHeight = titled ? option->fontMetrics.height() : -1;
    }
    keepColours(option, key);
    return true;
}

// A spin box's frame, field and arrows (its digits are its line edit's). The style keeps pictures
// of these itself, but under the palette's serial number, which every spin box with a palette of
// its own has apart: so each drew its own the first time it showed a look, even one its
// neighbours had shown already.
bool keyFor(const QStyleOptionComplex* option, qreal dpr, PanelKey& key)
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (!spin)
        return false;
    key.element = -1 - QStyle::CC_SpinBox;
    key.width = option->rect.width();
    key.height = option->rect.height();
    key.dprPercent = qRound(dpr * 100);
    key.state = static_cast<int>(option->state);
    key.lineWidth = spin->frame ? 1 : 0;
    key.subControls = static_cast<int>(spin->subControls);
    key.activeSubControls = static_cast<int>(spin->activeSubControls);
    key.stepEnabled = static_cast<int>(spin->stepEnabled);
    key.buttonSymbols = spin->buttonSymbols;
    key.direction = option->direction;
    keepColours(option, key);
    return true;
}

// Sizes times states times colours stay a few dozen in this window; the bound only keeps a window
// that keeps inventing new ones from growing without end.
constexpr qsizetype kPicturesKept = 256;

// What a text's drawing depends on: the text, how it is placed in how much room, the font, the
// colour, and the device's pixel ratio.
struct TextKey {
    QString text;
    QFont font;
    int flags = 0;
    int width = 0;
    int height = 0;
    int dprPercent = 0;
    QRgb colour = 0;
    int direction = 0;
    bool antialiased = true;

    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.flags, k.width, k.height, k.dprPercent, k.colour, k.direction,
                      k.antialiased);
}

// What a group box's parts are laid out from.
struct BoxPartKey {
    int part = 0;
    QRect rect;
    QString title;
    QFont font;
    int features = 0;
    int subControls = 0;
    int alignment = 0;
    int lineWidth = 0;
    int midLineWidth = 0;
    int state = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    bool operator==(const BoxPartKey&) const = default;
};

size_t qHash(const BoxPartKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.part, k.rect.width(), k.rect.height(), k.rect.x(), k.title, k.font, k.state);
}

// A text's picture and where it lies against the text's rectangle; none for a text that did not
// fit the room it was drawn in, which is drawn straight every time.
struct TextPicture {
    QPixmap picture;
    QPoint offset;
};

// The text of `key` laid out and drawn once into a transparent picture, with room round the
// rectangle for what a glyph draws past its advance and for a line taller than the rectangle (its
// text is centred on it and overlaps it above and below). A text wider than its room (a caption
// longer than its label) would lose its ends in the picture: it gets none and is drawn straight,
// as the style would.
TextPicture textPicture(const TextKey& key, qreal dpr, QPainter::RenderHints hints, const QFontMetrics& metrics)
{
    const QSize size(key.width, key.height);
    const int side = metrics.height() / 4 + 2;
    const int over = std::max(0, metrics.height() - key.height) / 2 + side;
    const QRect room(QPoint(0, 0), size + QSize(2 * side, 2 * over));
    QPixmap picture(room.size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QRect laidOut;
    {
        QPainter into(&picture);
        into.setRenderHints(hints);
        into.setLayoutDirection(static_cast<Qt::LayoutDirection>(key.direction));
        into.setFont(key.font);
        into.setPen(QPen(QColor::fromRgba(key.colour)));
        into.drawText(QRect(QPoint(side, over), size), key.flags, key.text, &laidOut);
    }
    TextPicture made{QPixmap(), QPoint(-side, -over)};
    const int inset = std::max(1, metrics.height() / 8);
    if (room.adjusted(inset, inset, -inset, -inset).contains(laidOut))
        made.picture = picture;
    return made;
}

qsizetype textBytes(const TextPicture& made)
{
    return made.picture.isNull() ? 64 : qsizetype(made.picture.width()) * made.picture.height() * 4;
}

// How long after a frame the pictures asked for in it are made: a text's shown the first time on a
// control that repaints alone, a box's look.
constexpr int kLaterMs = 40;

// Boxes' own pictures: a few looks, 150 kB each for a regime box. The bound is in bytes.
constexpr qsizetype kBoxBytesKept = 1024 * 1024;

// What a push button's drawing depends on: its look (state, kind, size), its text in its font,
// the colours, the direction and the device's pixel ratio. A button with an icon is drawn straight.
struct ButtonKey {
    QString text;
    QFont font;
    int width = 0;
    int height = 0;
    int dprPercent = 0;
    int state = 0;
    int features = 0;
    int direction = 0;
    Colours colours{};

    bool operator==(const ButtonKey&) const = default;
};

size_t qHash(const ButtonKey& k, size_t seed = 0)
{
    seed = qHashMulti(seed, k.text, k.font, k.width, k.height, k.dprPercent, k.state, k.features, k.direction);
    return hashColours(k.colours, seed);
}

// The window's buttons in their few looks; the bound is in bytes.
constexpr qsizetype kButtonBytesKept = 2 * 1024 * 1024;

// Captions and titles are some two hundred small pictures. The bound is in bytes.
constexpr qsizetype kTextBytesKept = 4 * 1024 * 1024;
// A text gets its picture the second time it is drawn: one that changes with every reading (the
// reply counts, a notice with its time) is drawn straight and never kept. What has been drawn once
// is remembered by its key's hash, up to a bound.
constexpr qsizetype kTextsSeenKept = 4096;

// Whether a drawing is seen for the first time (remembered by its key's hash, the set bounded by
// clearing): it is then drawn straight, and gets its picture the next time.
bool firstSighting(QSet<size_t>& seen, size_t key)
{
    if (seen.contains(key))
        return false;
    if (seen.size() >= kTextsSeenKept)
        seen.clear();
    seen.insert(key);
    return true;
}

}  // namespace

struct PanelCacheStyle::Pictures {
    QHash<PanelKey, QPixmap> kept;
    // Of a frameless field's panel: whether laid over its own base colour it leaves every pixel
    // as it was (then a field that has filled itself with that colour need not copy it at all).
    QHash<PanelKey, bool> leavesBase;
    QCache<TextKey, TextPicture> texts{kTextBytesKept};
    QSet<size_t> textsSeen;
    // Texts first seen on a control that repaints alone, their pictures made once the loop is idle.
    struct Later {
        TextKey key;
        qreal dpr = 1;
        QPainter::RenderHints hints;
    };
    QList<Later> textsLater;
    // Other pictures asked for once the loop is idle (a box's own), each dropped with its owner.
    QList<std::pair<QPointer<QObject>, std::function<void()>>> jobsLater;
    bool laterAsked = false;
    int textsMadeLater = 0;
    QHash<BoxPartKey, QRect> boxParts;
    // A whole button's picture: its face, outline, text and focus in one. A null one for a button
    // whose picture laid on the window would not give the very pixels drawn straight (a text
    // reaching over the face's soft edge), which is drawn straight every time.
    QCache<ButtonKey, QPixmap> buttons{kButtonBytesKept};
    QSet<size_t> buttonsSeen;
    QCache<BoxLook, QPixmap> boxes{kBoxBytesKept};
    int boxPicturesMade = 0;
    // Only Fusion's drawings are known to follow from the option alone; another style may animate
    // a frame by the widget's own state, which a kept picture would freeze.
    int fusion = -1;  // not yet known
    int plainTextEdges = -1;  // not yet known
};

bool PanelCacheStyle::keeps() const
{
    if (m_pictures->fusion < 0)
        m_pictures->fusion = baseStyle()->inherits("QFusionStyle") ? 1 : 0;
    return m_pictures->fusion == 1;
}

namespace {

QSet<const QWidget*>& repaintingAlone()
{
    static QSet<const QWidget*> marked;
    return marked;
}

QHash<const QWidget*, QColor>& ownFills()
{
    static QHash<const QWidget*, QColor> fills;
    return fills;
}

}  // namespace

void PanelCacheStyle::setRepaintsAlone(QWidget* widget)
{
    if (!widget || repaintingAlone().contains(widget))
        return;
    repaintingAlone().insert(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] { repaintingAlone().remove(widget); });
}

void PanelCacheStyle::setOwnFill(QWidget* box, const QColor& colour)
{
    if (!box)
        return;
    if (!ownFills().contains(box))
        QObject::connect(box, &QObject::destroyed, [box] { ownFills().remove(box); });
    ownFills().insert(box, colour);
}

std::optional<QColor> PanelCacheStyle::ownFill(const QWidget* box)
{
    const auto found = ownFills().constFind(box);
    return found != ownFills().constEnd() ? std::optional<QColor>(*found) : std::nullopt;
}

QBrush PanelCacheStyle::fillOf(const QWidget* parent)
{
    if (const std::optional<QColor> own = ownFill(parent))
        return QBrush(*own);
    return parent->palette().brush(parent->backgroundRole());
}

bool PanelCacheStyle::paintsBackgroundOf(const QWidget* widget)
{
    return widget && repaintingAlone().contains(widget) && widget->parentWidget()
        && qobject_cast<const QAbstractSpinBox*>(widget) && qobject_cast<const PanelCacheStyle*>(widget->style());
}

QRect PanelCacheStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                      const QWidget* widget) const
{
    const auto* box = control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
    if (!box || !widget || !keeps())
        return QProxyStyle::subControlRect(control, option, part, widget);
    BoxPartKey key{static_cast<int>(part),
                   box->rect,
                   box->text,
                   widget->font(),
                   static_cast<int>(box->features),
                   // Fusion lays the parts out alike whichever of them are drawn, but for the
                   // room a check box takes: a box drawn part by part finds the same layout.
                   static_cast<int>(box->subControls & SC_GroupBoxCheckBox),
                   static_cast<int>(box->textAlignment),
                   box->lineWidth,
                   box->midLineWidth,
                   static_cast<int>(box->state),
                   box->direction};
    auto found = m_pictures->boxParts.constFind(key);
    if (found == m_pictures->boxParts.constEnd()) {
        if (m_pictures->boxParts.size() >= 512)
            m_pictures->boxParts.clear();
        found = m_pictures->boxParts.insert(key, QProxyStyle::subControlRect(control, option, part, widget));
    }
    return *found;
}

bool PanelCacheStyle::keepsPicturesFor(const QWidget* widget, const QPainter* painter)
{
    const auto* style = widget ? qobject_cast<const PanelCacheStyle*>(widget->style()) : nullptr;
    return style && style->keeps() && copiesExactly(painter);
}

bool PanelCacheStyle::keepsTextPicturesFor(const QWidget* widget, const QPainter* painter)
{
    const auto* style = widget ? qobject_cast<const PanelCacheStyle*>(widget->style()) : nullptr;
    return style && style->keeps() && copiesExactly(painter) && style->keepsTexts();
}

bool PanelCacheStyle::keepsTexts() const
{
    if (m_pictures->plainTextEdges < 0) {
        // A few glyphs in black on white on an opaque surface: coloured fringes mean the desktop
        // has asked for subpixel edges, which a transparent picture cannot have.
        QImage probe(48, 24, QImage::Format_RGB32);
        probe.fill(Qt::white);
        {
            QPainter p(&probe);
            p.setPen(Qt::black);
            p.setFont(QApplication::font());
            p.drawText(probe.rect(), Qt::AlignCenter, QStringLiteral("Ag0/"));
        }
        bool grey = true;
        for (int y = 0; y < probe.height() && grey; ++y)
            for (int x = 0; x < probe.width() && grey; ++x) {
                const QRgb c = probe.pixel(x, y);
                grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            }
        m_pictures->plainTextEdges = grey ? 1 : 0;
    }
    return m_pictures->plainTextEdges == 1;
}

PanelCacheStyle::PanelCacheStyle(QStyle* base) : QProxyStyle(base), m_pictures(std::make_unique<Pictures>()) {}

PanelCacheStyle::~PanelCacheStyle() = default;

namespace {

// The picture under `key`, drawn by `draw` (into a transparent picture the size of the option's
// rectangle) when there is none yet.
template <typename Draw>
const QPixmap& pictureFor(QHash<PanelKey, QPixmap>& kept, const PanelKey& key, const QStyleOption* option,
                          const QPainter* painter, Draw draw)
{
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        const qreal dpr = painter->device()->devicePixelRatio();
        QPixmap drawn(option->rect.size() * dpr);
        drawn.setDevicePixelRatio(dpr);
        drawn.fill(Qt::transparent);
        QPainter into(&drawn);
        into.setFont(painter->font());
        into.setRenderHints(painter->renderHints());
        into.translate(-option->rect.topLeft());
        draw(&into);
        into.end();
        if (kept.size() >= kPicturesKept)
            kept.clear();
        // A picture laid on its own opaque background is kept without an alpha channel, which
        // the window copies as it is instead of blending it.
        if (qAlpha(key.background) == 255) {
            QPixmap opaque = QPixmap::fromImage(drawn.toImage().convertToFormat(QImage::Format_RGB32));
            opaque.setDevicePixelRatio(dpr);
            drawn = opaque;
        }
        found = kept.insert(key, drawn);
    }
    return *found;
}

bool fillsItsOwnBase(const QStyleOption* option, const QWidget* widget)
{
    // A field inside a spin box: no frame of its own, and its own fill (its background role is
    // its base) covers the whole panel in the panel's colour before the panel is drawn.
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame || frame->lineWidth != 0 || !widget || !widget->autoFillBackground()
        || widget->backgroundRole() != QPalette::Base || option->rect != widget->rect())
        return false;
    const QBrush fill = widget->palette().brush(QPalette::Base);
    return fill.style() == Qt::SolidPattern && option->palette.base().style() == Qt::SolidPattern
        && fill.color() == option->palette.base().color();
}

bool leavesBase(QHash<PanelKey, bool>& known, const PanelKey& key, const QPixmap& picture, const QStyleOption* option)
{
    auto found = known.constFind(key);
    if (found == known.constEnd()) {
        const QRgb base = option->palette.base().color().rgb();
        QImage laid(picture.size(), QImage::Format_RGB32);
        laid.fill(base);
        {
            QPainter p(&laid);
            p.drawImage(0, 0, picture.toImage());
        }
        bool same = true;
        for (int y = 0; y < laid.height() && same; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(laid.constScanLine(y));
            for (int x = 0; x < laid.width() && same; ++x)
                same = (line[x] | 0xff000000u) == (base | 0xff000000u);
        }
        if (known.size() >= kPicturesKept)
            known.clear();
        found = known.insert(key, same);
    }
    return *found;
}

}  // namespace

void PanelCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    PanelKey key;
    if ((element != PE_PanelLineEdit && element != PE_FrameGroupBox) || option->rect.isEmpty() || !keeps()
        || !copiesExactly(painter) || !keyFor(element, option, widget, painter->device()->devicePixelRatio(), key)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPixmap& picture = pictureFor(m_pictures->kept, key, option, painter, [&](QPainter* into) {
        QProxyStyle::drawPrimitive(element, option, into, widget);
    });
    if (element == PE_PanelLineEdit && fillsItsOwnBase(option, widget) && leavesBase(m_pictures->leavesBase, key, picture, option))
        return;
    copyWhereAsked(painter, option->rect.topLeft(), picture);
}

QPixmap PanelCacheStyle::spinBoxPicture(const QStyleOptionComplex* option, const QPainter* painter,
                                        const QWidget* widget) const
{
    // The colour under a spin box that repaints alone: painted here, in one picture with its frame
    // and arrows, instead of the control filling its rectangle first.
    const QBrush under = underSpinBox(widget);
    PanelKey key;
    if (option->rect.isEmpty() || !keeps() || !copiesExactly(painter) || under.style() > Qt::SolidPattern
        || !keyFor(option, painter->device()->devicePixelRatio(), key))
        return {};
    if (under.style() == Qt::SolidPattern)
        key.background = under.color().rgba();
    return pictureFor(m_pictures->kept, key, option, painter, [&](QPainter* into) {
        if (under.style() != Qt::NoBrush)
            into->fillRect(option->rect, under);
        QProxyStyle::drawComplexControl(CC_SpinBox, option, into, widget);
    });
}

QBrush PanelCacheStyle::underSpinBox(const QWidget* widget)
{
    if (!paintsBackgroundOf(widget))
        return Qt::NoBrush;
    return fillOf(widget->parentWidget());
}

void PanelCacheStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const
{
    if (control == CC_SpinBox) {
        if (const QPixmap picture = spinBoxPicture(option, painter, widget); !picture.isNull()) {
            copyWhereAsked(painter, option->rect.topLeft(), picture);
            return;
        }
        if (const QBrush under = underSpinBox(widget); under.style() != Qt::NoBrush)
            painter->fillRect(option->rect, under);
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

namespace {

bool keyFor(const QStyleOptionButton* button, const QPainter* painter, ButtonKey& key)
{
    if (!button || !button->icon.isNull() || button->rect.isEmpty())
        return false;
    key.text = button->text;
    key.font = painter->font();
    key.width = button->rect.width();
    key.height = button->rect.height();
    key.dprPercent = qRound(painter->device()->devicePixelRatio() * 100);
    key.state = static_cast<int>(button->state);
    key.features = static_cast<int>(button->features);
    key.direction = button->direction;
    keepColours(button->palette, key.colours);
    return true;
}

// A painter onto `device` set up as `like` is, drawing in the coordinates of `area`.
void setUpLike(QPainter& into, const QPainter* like, const QRect& area)
{
    into.setFont(like->font());
    into.setRenderHints(like->renderHints());
    into.setLayoutDirection(like->layoutDirection());
    into.translate(-area.topLeft());
}

}  // namespace

void PanelCacheStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const
{
    const auto straight = [&] { QProxyStyle::drawControl(element, option, painter, widget); };
    ButtonKey key;
    if (element != CE_PushButton || !keeps() || !copiesExactly(painter)
        || !keyFor(qstyleoption_cast<const QStyleOptionButton*>(option), painter, key))
        return straight();
    if (const QPixmap* kept = m_pictures->buttons.object(key)) {
        if (kept->isNull())
            return straight();
        return copyWhereAsked(painter, option->rect.topLeft(), *kept);
    }
    // A look shown once (the first frame shows every button once) is drawn straight; the second
    // time it gets its picture.
    if (firstSighting(m_pictures->buttonsSeen, qHash(key)))
        return straight();
    const QRect area = option->rect;
    const qreal dpr = painter->device()->devicePixelRatio();
    QPixmap picture(area.size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter into(&picture);
        setUpLike(into, painter, area);
        QProxyStyle::drawControl(element, option, &into, widget);
    }
    // The face is opaque where the text lies, so the picture laid on any colour gives what drawing
    // on that colour gives; a picture for which white shows otherwise is not kept.
    QImage drawnOnWhite(picture.size(), QImage::Format_ARGB32_Premultiplied);
    drawnOnWhite.setDevicePixelRatio(dpr);
    drawnOnWhite.fill(Qt::white);
    QImage laidOnWhite = drawnOnWhite;
    {
        QPainter into(&drawnOnWhite);
        setUpLike(into, painter, area);
        QProxyStyle::drawControl(element, option, &into, widget);
    }
    {
        QPainter into(&laidOnWhite);
        into.drawPixmap(0, 0, picture);
    }
    const bool same = drawnOnWhite == laidOnWhite;
    auto* made = new QPixmap(same ? picture : QPixmap());
    m_pictures->buttons.insert(key, made, same ? qsizetype(picture.width()) * picture.height() * 4 : 64);
    if (same)
        copyWhereAsked(painter, area.topLeft(), picture);
    else
        straight();
}

void PanelCacheStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                   bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    const auto straight = [&] { QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole); };
    if (text.isEmpty() || rect.isEmpty() || !keeps() || !copiesExactly(painter) || !keepsTexts())
        return straight();
    // The style draws the text in the role's brush, or in the painter's pen without a role.
    const QBrush brush = textRole != QPalette::NoRole ? palette.brush(textRole) : painter->pen().brush();
    if (brush.style() != Qt::SolidPattern)
        return straight();
    const qreal dpr = painter->device()->devicePixelRatio();
    TextKey key{text,
                painter->font(),
                flags,
                rect.width(),
                rect.height(),
                qRound(dpr * 100),
                brush.color().rgba(),
                painter->layoutDirection(),
                painter->testRenderHint(QPainter::TextAntialiasing)};
    const auto show = [&](const TextPicture& kept) {
        if (kept.picture.isNull())
            straight();
        else
            copyWhereAsked(painter, rect.topLeft() + kept.offset, kept.picture);
    };
    if (const TextPicture* kept = m_pictures->texts.object(key))
        return show(*kept);
    if (firstSighting(m_pictures->textsSeen, qHash(key))) {
        straight();
        // A status word is shown again at every read: its picture is made after this frame.
        const QPaintDevice* device = painter->device();
        if (device->devType() == QInternal::Widget
            && repaintingAlone().contains(static_cast<const QWidget*>(device))) {
            m_pictures->textsLater.append({key, dpr, painter->renderHints()});
            askForLater();
        }
        return;
    }
    const TextPicture made = textPicture(key, dpr, painter->renderHints(), painter->fontMetrics());
    m_pictures->texts.insert(key, new TextPicture(made), textBytes(made));
    show(made);
}

void PanelCacheStyle::makeTextsLater() const
{
    // A small picture for a control's own font at the window's resolution measures as the window.
    static const QPixmap measure(1, 1);
    for (const Pictures::Later& later : std::exchange(m_pictures->textsLater, {})) {
        if (m_pictures->texts.contains(later.key))
            continue;
        const TextPicture made = textPicture(later.key, later.dpr, later.hints, QFontMetrics(later.key.font, &measure));
        m_pictures->texts.insert(later.key, new TextPicture(made), textBytes(made));
        ++m_pictures->textsMadeLater;
    }
}

int PanelCacheStyle::textsMadeLater() const { return m_pictures->textsMadeLater; }

void PanelCacheStyle::askForLater() const
{
    if (std::exchange(m_pictures->laterAsked, true))
        return;
    QTimer::singleShot(kLaterMs, this, [this] { makeAskedLater(); });
}

void PanelCacheStyle::makeLater(QObject* owner, std::function<void()> make) const
{
    m_pictures->jobsLater.append({QPointer<QObject>(owner), std::move(make)});
    askForLater();
}

void PanelCacheStyle::makeAskedLater() const
{
    m_pictures->laterAsked = false;
    makeTextsLater();
    for (const auto& [owner, make] : std::exchange(m_pictures->jobsLater, {}))
        if (owner)
            make();
}

// Copied without smoothing: a push button paints with SmoothPixmapTransform on (for a scaled
// icon), which keeps even a picture laid pixel for pixel off the engine's quick blend and sends
// it line by line through the general one, for the same pixels.
void copyWhereAsked(QPainter* painter, const QPoint& at, const QPixmap& picture)
{
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform)
        && painter->deviceTransform().type() <= QTransform::TxTranslate && painter->device()
        && picture.devicePixelRatio() == painter->device()->devicePixelRatio();
    if (smooth)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    copyAskedPart(painter, at, picture);
    if (smooth)
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

PanelCacheStyle::Colours PanelCacheStyle::coloursOf(const QPalette& palette)
{
    Colours colours{};
    keepColours(palette, colours);
    return colours;
}

size_t qHash(const PanelCacheStyle::BoxLook& look, size_t seed)
{
    seed = qHashMulti(seed, look.size.width(), look.size.height(), look.dprPercent, look.fill);
    for (const PanelCacheStyle::BoxCaption& caption : look.captions)
        seed = qHashMulti(seed, caption.text, caption.place.x(), caption.place.y());
    for (const PanelCacheStyle::BoxButton& button : look.buttons)
        seed = qHashMulti(seed, button.text, button.place.x(), button.place.y(), button.state);
    return seed;
}

QPixmap PanelCacheStyle::boxPicture(const BoxLook& look) const
{
    if (!keeps())
        return {};
    const QPixmap* kept = m_pictures->boxes.object(look);
    return kept ? *kept : QPixmap();
}

void PanelCacheStyle::keepBoxPicture(const BoxLook& look, const QPixmap& picture) const
{
    if (!keeps() || picture.isNull() || m_pictures->boxes.contains(look))
        return;
    m_pictures->boxes.insert(look, new QPixmap(picture), qsizetype(picture.width()) * picture.height() * 4);
    ++m_pictures->boxPicturesMade;
}

int PanelCacheStyle::boxPicturesMade() const { return m_pictures->boxPicturesMade; }

void useCachedPanels()
{
    // Without a base, the proxy makes the style the application would have had (the one a -style
    // argument names, or the desktop's).
    QApplication::setStyle(new PanelCacheStyle);
}

}  // namespace vorn::ui
