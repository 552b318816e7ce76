/*
 * A horizontal table header that wraps long captions over several lines and asks for the height
 * they need. The size hint takes the tallest visible section, whose height is measured once and
 * kept until something it depends on changes. Painting leaves the section to the style and draws
 * the caption separately, in the same margin-reduced rectangle the measuring uses, so both must go
 * on sharing textRoom(). Since wrapping works between words, fitColumnToCaption() keeps a column
 * from getting narrower than its longest word.
 */
#include "core/widgets/wrappingheader.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionHeader>

#include <algorithm>

namespace core {

WrappingHeader::WrappingHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

QSize WrappingHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            hint.setHeight(std::max(hint.height(), wrappedHeight(i)));
    return hint;
}

void WrappingHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QString text = option.text;
    // Emptied so that the style draws background and sort arrow but no caption of its own under
    // the wrapped one.
    option.text.clear();
    // The style leaves its own clip behind: the caption is drawn on a
    // painter as it was before.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    painter->save();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(textRoom(rect, &option), int(option.textAlignment) | Qt::TextWordWrap, text);
    painter->restore();
}

int WrappingHeader::widestWordWidth(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    int widest = 0;
    for (const QString &word : option.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, option.fontMetrics.horizontalAdvance(word));
    // A longest word of 60 pixels with a margin of 4 gives 60 + 8 + 2 = 70.
    return widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this) + 2;
}

QRect WrappingHeader::textRoom(const QRect &section, const QStyleOptionHeader *option) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    return section.adjusted(margin, margin, -margin, -margin);
}

void WrappingHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    // The header's own font and style are not among the values wrappedHeight() compares, so a
    // change of either must drop the kept heights here.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measured.clear();
}

int WrappingHeader::wrappedHeight(int logicalIndex) const
{
    if (logicalIndex < 0 || !model())
        return measuredHeight(logicalIndex);
    if (m_measured.size() <= logicalIndex)
        m_measured.resize(logicalIndex + 1);
    // A reference into m_measured: measuredHeight() must not resize the list while it is in use.
    Measured &m = m_measured[logicalIndex];
    const int width = sectionSize(logicalIndex);
    const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    const bool decorated = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid();
    if (m.width != width || m.text != text || m.font != font || m.decorated != decorated)
        m = Measured{width, text, font, decorated, measuredHeight(logicalIndex)};
    return m.height;
}

// The height of the section with its caption wrapped at its width: one line
// as the style makes it, and the further lines the caption needs.
int WrappingHeader::measuredHeight(int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    // The height of 65536 is just ample room, so that only the width limits the text.
    const QRect room = textRoom(QRect(0, 0, sectionSize(logicalIndex), 1 << 16), &option);
    const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, std::max(room.width(), 1), room.height()),
                                                       Qt::TextWordWrap, option.text);
    // With a style height of 24, a font height of 16 and a wrapped text height of 48, the section
    // gets 24 + 32 = 56. An empty caption adds nothing.
    return sectionSizeFromContents(logicalIndex).height() + std::max(text.height() - option.fontMetrics.height(), 0);
}

// A wanted width of 40 becomes 70 when the longest word needs 70; zero or negative widths, and
// headers of another class, get the wanted width back unchanged.
int fitColumnToCaption(const QHeaderView *header, int logicalIndex, int wanted)
{
    const auto *wrapping = dynamic_cast<const WrappingHeader *>(header);
    return wanted > 0 && wrapping ? std::max(wanted, wrapping->widestWordWidth(logicalIndex)) : wanted;
}

}  // namespace core
