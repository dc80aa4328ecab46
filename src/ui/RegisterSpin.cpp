#include "ui/RegisterSpin.h"

#include "ui/PanelCacheStyle.h"
#include "ui/SingleLine.h"

#include <QAccessible>
#include <QApplication>
#include <QCache>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vorn::ui {

struct RegisterSpin::FieldKey {
    qint64 frame = 0;  // the kept frame picture it was drawn on
    QString font;
    QRect field;
    int alignment = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::array<QRgb, 12> colours{};
    bool operator==(const FieldKey&) const = default;
};

size_t qHash(const RegisterSpin::FieldKey& key, size_t seed)
{
    return qHashMulti(seed, key.frame, key.font, key.field.x(), key.field.width(), key.colours[0],
                      key.colours[1], key.colours[11]);
}

RegisterSpin::RegisterSpin(QWidget* parent) : QAbstractSpinBox(parent)
{
    QLineEdit* field = lineEdit();
    {
        const QSignalBlocker blocker(field);
        field->setText(textFromValue(m_value));
    }
    connect(field, &QLineEdit::textChanged, this, &RegisterSpin::fieldTextChanged);
    field->hide();
}

void RegisterSpin::setMinimum(int minimum) { setRange(minimum, std::max(minimum, m_maximum)); }

void RegisterSpin::setMaximum(int maximum) { setRange(std::min(m_minimum, maximum), maximum); }

void RegisterSpin::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    updateGeometry();
    if (std::clamp(m_value, m_minimum, m_maximum) != m_value)
        store(m_value, Emit::IfChanged);
    else
        update();
}

void RegisterSpin::setSingleStep(int step)
{
    if (step >= 0)
        m_singleStep = step;
}

void RegisterSpin::setValue(int value) { store(value, Emit::IfChanged); }

QString RegisterSpin::text() const
{
    showValueInField();
    return lineEdit()->displayText();
}

QString RegisterSpin::cleanText() const
{
    if (m_fieldBehind)
        return valueText();
    return lineEdit()->displayText().trimmed();
}

void RegisterSpin::interpretText() { interpret(Emit::IfChanged); }

void RegisterSpin::selectAll()
{
    showValueInField();
    QAbstractSpinBox::selectAll();
}

QString RegisterSpin::textFromValue(int value) const
{
    QString text = locale().toString(value);
    if (std::abs(value) >= 1000)
        text.remove(locale().groupSeparator());
    return text;
}

int RegisterSpin::parseNumber(const QString& text, bool* ok) const
{
    // In the editor's locale; a locale that refuses group separators is let off that one rule.
    int value = locale().toInt(text, ok);
    if (!*ok && (locale().numberOptions() & QLocale::RejectGroupSeparator)) {
        QLocale lenient(locale());
        lenient.setNumberOptions(lenient.numberOptions() & ~QLocale::RejectGroupSeparator);
        value = lenient.toInt(text, ok);
    }
    return value;
}

int RegisterSpin::valueFromText(const QString& text) const
{
    bool ok = false;
    const int value = parseNumber(text.trimmed(), &ok);
    return ok ? value : m_value;
}

QValidator::State RegisterSpin::validate(QString& input, int& pos) const
{
    // A spin box's rules: blanks round the number are dropped; an empty field (or a lone sign) is
    // on its way to a number; a number past the top or below a range that starts at 0 or above can
    // not become one by typing more.
    const QString copy = input.trimmed();
    pos -= static_cast<int>(input.size() - copy.size());
    input = copy;
    if (m_maximum != m_minimum
        && (copy.isEmpty() || (m_minimum < 0 && copy == QLatin1String("-"))
            || (m_maximum >= 0 && copy == QLatin1String("+"))))
        return QValidator::Intermediate;
    if (copy.startsWith(QLatin1Char('-')) && m_minimum >= 0)
        return QValidator::Invalid;
    bool ok = false;
    const int number = parseNumber(copy, &ok);
    if (!ok)
        return QValidator::Invalid;
    if (number >= m_minimum && number <= m_maximum)
        return QValidator::Acceptable;
    if (m_maximum == m_minimum)
        return QValidator::Invalid;
    if ((number >= 0 && number > m_maximum) || (number < 0 && number < m_minimum))
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

void RegisterSpin::fixup(QString& input) const { input.remove(locale().groupSeparator()); }

void RegisterSpin::stepBy(int steps)
{
    showValueInField();
    QLineEdit* field = lineEdit();
    const int old = m_value;
    QString typed = field->displayText();
    int cursor = field->cursorPosition();
    bool dontStep = false;
    Emit emitting = Emit::IfChanged;
    if (m_pendingEmit) {
        // A step starts from what was typed, if that is a number.
        dontStep = validate(typed, cursor) != QValidator::Acceptable;
        interpret(Emit::Never);
        if (m_value != old)
            emitting = Emit::Always;
    }
    if (!dontStep) {
        const long long stepped = static_cast<long long>(m_value) + static_cast<long long>(m_singleStep) * steps;
        int next = static_cast<int>(std::clamp<long long>(stepped, m_minimum, m_maximum));
        if (wrapping() && steps != 0) {
            if (stepped > m_maximum)
                next = old == m_maximum ? m_minimum : m_maximum;
            else if (stepped < m_minimum)
                next = old == m_minimum ? m_maximum : m_minimum;
        }
        store(next, emitting);
    } else if (emitting == Emit::Always) {
        emit textChanged(field->displayText());
        emit valueChanged(m_value);
    }
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this, nullptr))
        QAbstractSpinBox::selectAll();
}

QAbstractSpinBox::StepEnabled RegisterSpin::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (wrapping())
        return StepEnabled(StepUpEnabled | StepDownEnabled);
    StepEnabled enabled = StepNone;
    if (m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

QSize RegisterSpin::sizeHint() const
{
    // As a spin box measures itself: its widest number and a blank, and room for the cursor.
    ensurePolished();
    const QFontMetrics fm(fontMetrics());
    int w = 0;
    for (const int v : {m_minimum, m_maximum})
        w = std::max(w, fm.horizontalAdvance(textFromValue(v).left(18) + QLatin1Char(' ')));
    w += 2;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, lineEdit()->sizeHint().height()), this);
}

QSize RegisterSpin::minimumSizeHint() const { return sizeHint(); }

void RegisterSpin::store(int value, Emit emitting, bool doUpdate)
{
    const int old = m_value;
    m_value = std::clamp(value, m_minimum, m_maximum);
    m_pendingEmit = false;
    if (doUpdate) {
        m_fieldBehind = true;
        // A field in sight, or one that assistive technology reads, has the number at once.
        if (!drawsItsNumber() || QAccessible::isActive())
            showValueInField();
    }
    update();
    if (emitting == Emit::Always || (emitting == Emit::IfChanged && old != m_value)) {
        static const QMetaMethod textSignal = QMetaMethod::fromSignal(&RegisterSpin::textChanged);
        if (isSignalConnected(textSignal))
            emit textChanged(text());
        emit valueChanged(m_value);
    }
}

void RegisterSpin::interpret(Emit emitting)
{
    showValueInField();
    QLineEdit* field = lineEdit();
    QString typed = field->displayText();
    int pos = field->cursorPosition();
    const int oldPos = pos;
    int value = 0;
    bool doInterpret = true;
    if (validate(typed, pos) != QValidator::Acceptable) {
        const QString copy = typed;
        fixup(typed);
        doInterpret = typed != copy && validate(typed, pos) == QValidator::Acceptable;
        if (!doInterpret)
            value = correctionMode() == CorrectToNearestValue ? std::clamp(0, m_minimum, m_maximum) : m_value;
    }
    if (doInterpret)
        value = valueFromText(typed);
    store(value, emitting, true);
    if (oldPos != pos)
        field->setCursorPosition(pos);
}

void RegisterSpin::showValueInField() const
{
    if (!m_fieldBehind)
        return;
    m_fieldBehind = false;
    QLineEdit* field = lineEdit();
    const QString shown = valueText();
    if (shown == field->displayText())
        return;
    const bool empty = field->text().isEmpty();
    int cursor = field->cursorPosition();
    const int selected = static_cast<int>(field->selectedText().size());
    const QSignalBlocker blocker(field);
    field->setText(shown);
    cursor = std::clamp(cursor, 0, static_cast<int>(field->displayText().size()));
    if (selected > 0)
        field->setSelection(cursor, selected);
    else
        field->setCursorPosition(empty ? 0 : cursor);
}

void RegisterSpin::fieldTextChanged(const QString& typed)
{
    // Typing: with keyboard tracking a number takes effect at once, anything else waits for the
    // editor to be finished.
    if (keyboardTracking()) {
        QString copy = typed;
        int pos = lineEdit()->cursorPosition();
        if (validate(copy, pos) == QValidator::Acceptable) {
            store(valueFromText(copy), Emit::IfChanged, copy != typed);
            m_pendingEmit = false;
            return;
        }
    }
    m_pendingEmit = true;
    update();
}

bool RegisterSpin::drawsItsNumber() const { return lineEdit()->isHidden(); }

void RegisterSpin::showField(bool shown)
{
    QLineEdit* field = lineEdit();
    if (shown == !field->isHidden())
        return;
    if (shown)
        showValueInField();
    field->setVisible(shown);
    if (!shown)
        unsetCursor();
    update();
}

bool RegisterSpin::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_fontKey.clear();
    if (event->type() == QEvent::LocaleChange)
        m_valueText.clear();
    // The field's I-beam over the number it would show.
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter) {
        if (drawsItsNumber()) {
            const auto* hover = static_cast<QHoverEvent*>(event);
            if (lineEdit()->geometry().contains(hover->position().toPoint()))
                setCursor(Qt::IBeamCursor);
            else
                unsetCursor();
        }
    }
    return QAbstractSpinBox::event(event);
}

void RegisterSpin::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_laidAFace = false;
    QStyleOptionSpinBox frame;
    initStyleOption(&frame);
    QStylePainter p(this);
    const QLineEdit* field = lineEdit();
    const QRect area = field->geometry();
    if (!drawsItsNumber() || area.isEmpty()) {
        p.drawComplexControl(QStyle::CC_SpinBox, frame);
        return;
    }
    QPalette colours = field->palette();
    colours.setCurrentColorGroup(palette().currentColorGroup());
    const QString& shown = m_fieldBehind ? valueText() : field->displayText();
    // The look's field without a number, then the number's picture over it: a block read shows a
    // new number in every editor at once, and a number costs no picture of the whole editor.
    const LastLook look = lastLook(frame, colours);
    if (m_lastField.isNull() || !(look == m_lastLook) || !PanelCacheStyle::keepsPicturesFor(this, &p)) {
        m_lastField = QPixmap();
        const QPixmap framePicture = keptFrame(frame, p, colours);
        if (framePicture.isNull()) {
            p.drawComplexControl(QStyle::CC_SpinBox, frame);
            p.translate(area.topLeft());
            drawPanel(p, colours);
            drawNumber(p, colours, shown);
            return;
        }
        m_lastField = keptField(framePicture, colours);
        m_lastLook = look;
    }
    const FaceKey key = faceKey(shown);
    const QPixmap* face = faceFor(key);
    m_laidAFace = face;
    if (face) {
        p.drawPixmap(0, 0, *face);
        return;
    }
    p.drawPixmap(0, 0, m_lastField);
    p.translate(area.topLeft());
    drawNumber(p, colours, shown);
    shownWithoutFace(key, colours);
}

RegisterSpin::FaceKey RegisterSpin::faceKey(const QString& shown) const
{
    const QLineEdit* field = lineEdit();
    return {m_lastField.cacheKey(), field->textMargins(), field->hasFrame(), shown};
}

const QPixmap* RegisterSpin::faceFor(const FaceKey& key) const
{
    if (key.text.isEmpty())
        return nullptr;
    for (const Face& face : m_faces)
        if (face.key == key && !face.picture.isNull())
            return &face.picture;
    return nullptr;
}

namespace {

// How long after the frame that showed a number its face is made: a little later, not in the
// same turn of the loop.
constexpr int kFaceDelayMs = 40;

// The editors that showed a number without its face, their faces made together once the loop is
// idle: a block read repaints every editor, and its frame is the one that must be short.
std::vector<QPointer<const RegisterSpin>>& wantingFaces()
{
    static std::vector<QPointer<const RegisterSpin>> wanting;
    return wanting;
}

}  // namespace

void RegisterSpin::shownWithoutFace(const FaceKey& key, const QPalette& colours) const
{
    if (key.text.isEmpty() || key == m_faceWanted)
        return;
    const auto once = std::find(m_shownOnce.begin(), m_shownOnce.end(), key);
    if (once == m_shownOnce.end()) {
        m_shownOnce[m_nextShownOnce] = key;
        m_nextShownOnce = (m_nextShownOnce + 1) % m_shownOnce.size();
        return;
    }
    *once = {};
    const bool listed = !m_faceWanted.text.isEmpty();
    m_faceWanted = key;
    m_faceColours = colours;
    if (listed)
        return;
    auto& wanting = wantingFaces();
    if (wanting.empty())
        QTimer::singleShot(kFaceDelayMs, qApp, &RegisterSpin::makeWantedFaces);
    wanting.emplace_back(this);
}

void RegisterSpin::makeWantedFaces()
{
    for (const QPointer<const RegisterSpin>& spin : std::exchange(wantingFaces(), {}))
        if (spin)
            spin->makeWantedFace();
}

void RegisterSpin::makeWantedFace() const
{
    const FaceKey key = std::exchange(m_faceWanted, {});
    // A field changed meanwhile (another look, another field picture): its face is not wanted.
    if (key.text.isEmpty() || m_lastField.isNull() || !(faceKey(key.text) == key) || faceFor(key))
        return;
    // The number drawn onto a copy of the field as it is drawn onto the window: where the number
    // lies the field is opaque, so the copy laid there gives the same pixels.
    Face& face = m_faces[m_nextFace];
    m_nextFace = (m_nextFace + 1) % m_faces.size();
    face.key = key;
    face.picture = m_lastField.copy();
    face.picture.setDevicePixelRatio(m_lastField.devicePixelRatio());
    QPainter into(&face.picture);
    into.translate(lineEdit()->geometry().topLeft());
    drawNumber(into, m_faceColours, key.text);
}

RegisterSpin::LastLook RegisterSpin::lastLook(const QStyleOptionSpinBox& frame, const QPalette& colours) const
{
    // Everything the kept frame and field are looked up by that may change between two paints.
    const QLineEdit* field = lineEdit();
    const QWidget* parent = parentWidget();
    LastLook look;
    look.state = static_cast<int>(frame.state);
    look.stepEnabled = static_cast<int>(frame.stepEnabled);
    look.subControls = static_cast<int>(frame.subControls);
    look.activeSubControls = static_cast<int>(frame.activeSubControls);
    look.buttonSymbols = frame.buttonSymbols;
    look.frame = frame.frame;
    look.direction = frame.direction;
    look.rect = frame.rect;
    look.area = field->geometry();
    look.alignment = static_cast<int>(field->alignment());
    look.fieldDirection = field->layoutDirection();
    look.palette = frame.palette.cacheKey();
    look.fieldPalette = colours.cacheKey();
    look.group = colours.currentColorGroup();
    look.parent = parent;
    if (parent) {
        look.parentPalette = parent->palette().cacheKey();
        look.parentRole = parent->backgroundRole();
        if (const std::optional<QColor> own = PanelCacheStyle::ownFill(parent))
            look.parentFill = own->rgba();
    }
    look.fillsUnder = PanelCacheStyle::paintsBackgroundOf(this);
    look.fieldFills = field->autoFillBackground();
    look.fieldRole = field->backgroundRole();
    look.style = style();
    look.dpr = devicePixelRatioF();
    look.fontKey = fontKey();
    return look;
}

namespace {

// Each look's field without a number: a few marks and box colours for each size of editor.
QCache<RegisterSpin::FieldKey, QPixmap>& keptFields()
{
    static QCache<RegisterSpin::FieldKey, QPixmap> kept(512 * 1024);
    return kept;
}

}  // namespace

QPixmap RegisterSpin::keptFrame(const QStyleOptionSpinBox& frame, const QPainter& p, const QPalette& colours) const
{
    const QLineEdit* field = lineEdit();
    const bool fills = field->autoFillBackground() && colours.brush(field->backgroundRole()).style() == Qt::SolidPattern;
    const auto* cached = qobject_cast<const PanelCacheStyle*>(style());
    return fills && cached && PanelCacheStyle::keepsPicturesFor(this, &p) ? cached->spinBoxPicture(&frame, &p, this)
                                                                           : QPixmap();
}

QPixmap RegisterSpin::keptField(const QPixmap& framePicture, const QPalette& colours) const
{
    // A field that fills itself is opaque: the spin box's kept frame with the field's fill and
    // panel on it is one picture, kept per font, place and colours.
    const QLineEdit* field = lineEdit();
    const QRect area = field->geometry();
    FieldKey key{framePicture.cacheKey(), fontKey(), area, static_cast<int>(field->alignment()),
                 field->layoutDirection(), {}};
    static constexpr QPalette::ColorRole kRoles[] = {QPalette::Base,   QPalette::Text,      QPalette::Window,
                                                     QPalette::Button, QPalette::Highlight, QPalette::Light,
                                                     QPalette::Dark,   QPalette::Mid,       QPalette::Shadow,
                                                     QPalette::Midlight, QPalette::WindowText};
    for (std::size_t i = 0; i < std::size(kRoles); ++i)
        key.colours[i] = colours.color(kRoles[i]).rgba();
    key.colours[std::size(kRoles)] = colours.color(field->backgroundRole()).rgba();
    auto& kept = keptFields();
    if (const QPixmap* picture = kept.object(key))
        return *picture;
    auto* made = new QPixmap(framePicture.copy());
    made->setDevicePixelRatio(framePicture.devicePixelRatio());
    {
        QPainter into(made);
        into.translate(area.topLeft());
        drawPanel(into, colours);
    }
    const QPixmap result = *made;
    kept.insert(key, made, static_cast<qsizetype>(made->width()) * made->height() * 4);
    return result;
}

void RegisterSpin::prepareFrame(const QList<QColor>& bases) const
{
    QStyleOptionSpinBox frame;
    initStyleOption(&frame);
    frame.stepEnabled = StepUpEnabled | StepDownEnabled;
    QPixmap scratch(1, 1);
    scratch.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&scratch);
    QPalette colours = lineEdit()->palette();
    colours.setCurrentColorGroup(palette().currentColorGroup());
    const QPixmap framePicture = keptFrame(frame, p, colours);
    if (framePicture.isNull())
        return;
    if (bases.isEmpty())
        (void)keptField(framePicture, colours);
    for (const QColor& base : bases) {
        colours.setColor(QPalette::Base, base);
        (void)keptField(framePicture, colours);
    }
}

const QString& RegisterSpin::fontKey() const
{
    if (m_fontKey.isEmpty())
        m_fontKey = lineEdit()->font().key();
    return m_fontKey;
}

void RegisterSpin::prepareNumbers(int from, int to) const
{
    const QFont font = lineEdit()->font();
    const QColor colour = lineEdit()->palette().color(palette().currentColorGroup(), QPalette::Text);
    for (int v = std::max(from, m_minimum); v <= std::min(to, m_maximum); ++v)
        prepareLine(laidOutLine(textFromValue(v), font, fontKey()), font, colour, devicePixelRatioF());
}

const QString& RegisterSpin::valueText() const
{
    if (m_valueTextOf != m_value || m_valueText.isEmpty()) {
        m_valueText = textFromValue(m_value);
        m_valueTextOf = m_value;
    }
    return m_valueText;
}

QStyleOptionFrame RegisterSpin::panelOption(const QPalette& colours) const
{
    const QLineEdit* field = lineEdit();
    QStyleOptionFrame panel;
    panel.initFrom(field);
    panel.palette = colours;
    panel.rect = field->contentsRect();
    panel.lineWidth = field->hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (isEnabled())
        panel.state |= QStyle::State_Enabled;
    else
        panel.state &= ~QStyle::State_Enabled;
    if (isActiveWindow())
        panel.state |= QStyle::State_Active;
    else
        panel.state &= ~QStyle::State_Active;
    if (field->isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

void RegisterSpin::drawPanel(QPainter& p, const QPalette& colours) const
{
    // What the field would draw at its origin before its text: its background if it fills one,
    // and its panel.
    const QLineEdit* field = lineEdit();
    if (field->autoFillBackground())
        p.fillRect(QRect(QPoint(0, 0), field->size()), colours.brush(field->backgroundRole()));
    const QStyleOptionFrame panel = panelOption(colours);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, field);
}

void RegisterSpin::drawNumber(QPainter& p, const QPalette& colours, const QString& shown) const
{
    // The field's text in its font and colour where a line edit puts a single line (vertically
    // centred, aligned in the room its margins leave), over its panel.
    if (shown.isEmpty())
        return;
    const QLineEdit* field = lineEdit();
    // The room its margins leave, found once per size, frame and style.
    if (m_room.size != field->size() || m_room.framed != field->hasFrame() || m_room.style != style()
        || m_room.margins != field->textMargins()) {
        const QStyleOptionFrame panel = panelOption(colours);
        m_room = {field->size(), field->hasFrame(), style(), field->textMargins(),
                  style()->subElementRect(QStyle::SE_LineEditContents, &panel, field).marginsRemoved(field->textMargins())};
    }
    const QFont font = field->font();
    const Qt::Alignment aligned = QStyle::visualAlignment(field->layoutDirection(), field->alignment());
    const LaidOutLine& laid = laidOutLine(shown, font, fontKey());
    const LinePlace place = placeLine(m_room.room, aligned, laid.height, laid.advance);
    drawLine(p, place.origin.toPoint(), laid, font, colours.color(QPalette::Text), m_room.room,
             PanelCacheStyle::keepsPicturesFor(this, &p));
}

void RegisterSpin::keyPressEvent(QKeyEvent* event)
{
    showValueInField();
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return)
        interpret(keyboardTracking() ? Emit::Always : Emit::IfChanged);
    QAbstractSpinBox::keyPressEvent(event);
}

void RegisterSpin::focusInEvent(QFocusEvent* event)
{
    showField(true);
    QAbstractSpinBox::focusInEvent(event);
}

void RegisterSpin::focusOutEvent(QFocusEvent* event)
{
    if (m_pendingEmit)
        interpret(Emit::IfChanged);
    // The field shows the value before the editor is finished, as a spin box's does.
    m_fieldBehind = true;
    showValueInField();
    QAbstractSpinBox::focusOutEvent(event);
    if (!hasFocus())
        showField(false);
}

void RegisterSpin::hideEvent(QHideEvent* event)
{
    if (m_pendingEmit)
        interpret(Emit::IfChanged);
    QAbstractSpinBox::hideEvent(event);
}

void RegisterSpin::closeEvent(QCloseEvent* event)
{
    if (m_pendingEmit)
        interpret(Emit::IfChanged);
    QAbstractSpinBox::closeEvent(event);
}

void RegisterSpin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_pendingEmit)
        interpret(Emit::IfChanged);
    QAbstractSpinBox::changeEvent(event);
}

bool RegisterSpin::forwardToField(QMouseEvent* event)
{
    if (!m_forwardingMouse)
        return false;
    QLineEdit* field = lineEdit();
    QMouseEvent passed(event->type(), field->mapFromParent(event->position()), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    QCoreApplication::sendEvent(field, &passed);
    event->setAccepted(passed.isAccepted());
    return true;
}

bool RegisterSpin::pressOnHiddenField(QMouseEvent* event)
{
    // A press on the number: the field, brought up by the focus the press gave, takes it as its
    // own (the cursor goes where the technician clicked). A line edit finds the character under
    // the mouse by where its last paint placed the text: the field, hidden till now, is painted
    // first.
    if (event->button() != Qt::LeftButton || lineEdit()->isHidden()
        || !lineEdit()->geometry().contains(event->position().toPoint()))
        return false;
    lineEdit()->repaint();
    m_forwardingMouse = true;
    forwardToField(event);
    return true;
}

void RegisterSpin::mousePressEvent(QMouseEvent* event)
{
    if (!pressOnHiddenField(event))
        QAbstractSpinBox::mousePressEvent(event);
}

void RegisterSpin::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!pressOnHiddenField(event))
        QAbstractSpinBox::mouseDoubleClickEvent(event);
}

void RegisterSpin::mouseMoveEvent(QMouseEvent* event)
{
    if (!forwardToField(event))
        QAbstractSpinBox::mouseMoveEvent(event);
}

void RegisterSpin::mouseReleaseEvent(QMouseEvent* event)
{
    if (forwardToField(event)) {
        m_forwardingMouse = false;
        return;
    }
    QAbstractSpinBox::mouseReleaseEvent(event);
}

}  // namespace vorn::ui
