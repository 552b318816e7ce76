#pragma once
// Whether a shown window's captions read whole at its size: each visible
// label, check box, radio button, push button and group box title is as
// wide (and a wrapped label as tall) as its text needs, and lies inside
// every widget that holds it up to the window.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>

// The widget between `w` and `window` (the window included) whose edges cut
// `w` off, as "name W×H"; empty when `w` lies inside each of them. A scroll
// area's viewport cuts only at its sides: what lies below is scrolled to.
inline QString cutBy(const QWidget *w, const QWidget *window)
{
    for (const QWidget *holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect inHolder(w->mapTo(holder, QPoint(0, 0)), w->size());
        const auto *area = qobject_cast<const QAbstractScrollArea *>(holder->parentWidget());
        const bool scrolled = area && area->viewport() == holder;
        const bool inside = scrolled ? inHolder.left() >= 0 && inHolder.right() <= holder->rect().right()
                                     : holder->rect().contains(inHolder);
        if (!inside)
            return QStringLiteral("%1 %2×%3")
                .arg(holder->objectName().isEmpty() ? QString::fromLatin1(holder->metaObject()->className())
                                                    : holder->objectName())
                .arg(holder->width())
                .arg(holder->height());
        if (holder == window)
            break;
    }
    return QString();
}

// The texts cut in `window`, each as "text (shown W×H, needs W×H)" or
// "text (cut by holder W×H)"; empty when every caption reads whole.
inline QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    auto report = [&cut](const QString &text, const QSize &shown, const QSize &needed) {
        cut << QStringLiteral("%1 (shown %2×%3, needs %4×%5)")
                   .arg(text)
                   .arg(shown.width())
                   .arg(shown.height())
                   .arg(needed.width())
                   .arg(needed.height());
    };
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QSize shown = label->size();
        if (label->wordWrap()) {
            // Wrapped: the longest word on a line, and the lines in the height.
            const QSize needed(label->minimumSizeHint().width(), label->heightForWidth(shown.width()));
            if (needed.width() > shown.width() || needed.height() > shown.height())
                report(label->text(), shown, needed);
        } else if (label->sizeHint().width() > shown.width()) {
            report(label->text(), shown, label->sizeHint());
        }
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        // A push button's size hint has a floor of its own; its text only has to fit.
        const int needed = qobject_cast<const QPushButton *>(button)
                               ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + 6
                               : button->sizeHint().width();
        if (needed > button->width())
            report(button->text(), button->size(), QSize(needed, button->height()));
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        const int needed = box->fontMetrics().horizontalAdvance(box->title()) + 16;
        if (needed > box->width())
            report(box->title(), box->size(), QSize(needed, box->height()));
    }
    // Each caption lies inside what holds it.
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            text = button->text();
        else if (const auto *box = qobject_cast<const QGroupBox *>(w))
            text = box->title();
        if (text.isEmpty() || !w->isVisibleTo(window))
            continue;
        const QString holder = cutBy(w, window);
        if (!holder.isEmpty())
            cut << QStringLiteral("%1 (cut by %2)").arg(text, holder);
    }
    return cut;
}

// The column captions of a shown list header that do not read whole in their
// sections, each as "caption needs W×H in W×H": a caption may take more lines
// where its section is narrower, but no word of it may be cut off.
inline QStringList cutCaptions(const QHeaderView *header)
{
    QStringList cut;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
            continue;
        const QString caption = header->model()->headerData(i, header->orientation()).toString();
        const int room = header->sectionSize(i) - 2 * margin;
        const QRect needed = header->fontMetrics().boundingRect(QRect(0, 0, room, 1 << 16), Qt::TextWordWrap, caption);
        if (needed.width() > room || needed.height() > header->height() - 2 * margin)
            cut << QStringLiteral("\"%1\" needs %2×%3 in %4×%5")
                       .arg(caption)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room)
                       .arg(header->height() - 2 * margin);
    }
    return cut;
}
