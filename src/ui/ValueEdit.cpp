#include "ui/ValueEdit.h"

#include "ui/PanelCacheStyle.h"
#include "ui/SingleLine.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vorn::ui {

namespace {

// A number as the window writes one: digits, with a sign or a decimal separator.
bool isNumber(const QString& text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c != QLatin1Char('-') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    }
    return digit;
}

}  // namespace

ValueEdit::ValueEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

bool ValueEdit::drawsItself(const QString& shown) const
{
    // Without focus a line edit shows no cursor and no text being composed; a selection it would
    // still show, and actions and a clear button take room from its text.
    return !m_asLineEdit && !hasFocus() && echoMode() == QLineEdit::Normal && !hasSelectedText() && actions().isEmpty()
        && !isClearButtonEnabled() && isNumber(shown);
}

void ValueEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = text();
    m_drewItself = false;
    if (!drawsItself(shown))
        return QLineEdit::paintEvent(event);
    const QFont font = this->font();
    const LaidOutLine& laid = laidOutLine(shown, font, fontKey());

    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    room = room.marginsRemoved(textMargins());
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    const LinePlace place = placeLine(room, aligned, laid.height, laid.advance);
    // Where the line is wider than the field, the line edit scrolls it by where its cursor is.
    if (!place.fits)
        return QLineEdit::paintEvent(event);

    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    drawLine(p, place.origin.toPoint(), laid, font, palette().text().color(), room,
             PanelCacheStyle::keepsPicturesFor(this, &p));
    m_drewItself = true;
}

const QString& ValueEdit::fontKey() const
{
    if (m_fontKey.isEmpty())
        m_fontKey = font().key();
    return m_fontKey;
}

void ValueEdit::prepareNumbers(int from, int to) const
{
    const QFont font = this->font();
    const QColor colour = palette().text().color();
    for (int v = from; v <= to; ++v)
        prepareLine(laidOutLine(QString::number(v), font, fontKey()), font, colour, devicePixelRatioF());
}

void ValueEdit::preparePanels(const QList<QColor>& bases) const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QPixmap scratch(1, 1);
    scratch.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&scratch);
    for (const QColor& base : bases) {
        panel.palette.setColor(QPalette::Base, base);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    }
}

void ValueEdit::placeTextAsLineEdit()
{
    if (!m_drewItself || !isVisible())
        return;
    m_asLineEdit = true;
    repaint();
    m_asLineEdit = false;
}

void ValueEdit::mousePressEvent(QMouseEvent* event)
{
    placeTextAsLineEdit();
    QLineEdit::mousePressEvent(event);
}

void ValueEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    placeTextAsLineEdit();
    QLineEdit::mouseDoubleClickEvent(event);
}

void ValueEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_fontKey.clear();
    QLineEdit::changeEvent(event);
}

}  // namespace vorn::ui
