#pragma once
// A list header whose captions read whole at any column width: a caption
// wraps onto more lines where its column is narrower than it ("План к норме,
// %" over a column of numbers, "Количество" over a column of quantities), and
// the header grows to the lines its captions need. A column sized with
// fitColumnToCaption() is never narrower than the widest word of its caption,
// which no wrapping can break.

#include <QtWidgets/QHeaderView>

class QStyleOptionHeader;

namespace core {

class WrappingHeader : public QHeaderView {
public:
    explicit WrappingHeader(QWidget *parent);

    QSize sizeHint() const override;

    // The width that holds the widest word of a section's caption.
    int widestWordWidth(int logicalIndex) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void changeEvent(QEvent *event) override;

private:
    QRect textRoom(const QRect &section, const QStyleOptionHeader *option) const;
    int wrappedHeight(int logicalIndex) const;
    int measuredHeight(int logicalIndex) const;

    // The wrapped height of each section as last measured, with what it
    // depends on: a list asks for the header's size many times as it opens,
    // and a caption is laid out again only when its width or text changed.
    struct Measured {
        int width = -1;
        QString text;
        QVariant font;
        bool decorated = false;
        int height = 0;
    };
    mutable QList<Measured> m_measured;
};

// The width a shown column of `view` needs to read whole: `wanted`, but at
// least the widest word of its caption when the view has a wrapping header.
int fitColumnToCaption(const QHeaderView *header, int logicalIndex, int wanted);

}  // namespace core
