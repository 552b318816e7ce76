/*
 * Builds the dialogs from code and turns what the user picks into plain numbers and flags. The
 * collection chooser has one fixed set of radio buttons that it refills for each page: select and
 * the arrows go through setPage, which redraws with showPage, while a click comes back through
 * optionToggled. The regime dialog keeps its codes as item data, so choices and setChoices do not
 * depend on the captions or their order. The progress functions share one guarded window pointer;
 * showFillingProgress creates the window, and the others do nothing while there is none.
 */
#include "core/widgets/newdbdialogs.h"

#include "core/appstate.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace core {

// ------------------------------------------------------- the collection chooser

CollectionChooser::CollectionChooser(const QStringList &names, const QStringList &tags, int preselected,
                                     QWidget *parent)
    : QDialog(parent), m_names(names), m_tags(tags)
{
    setWindowTitle(QStringLiteral("Создание файла"));
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Выберите сборник рецептур:"), this);
    auto *options = new QVBoxLayout(frame);
    m_group = new QButtonGroup(this);
    // The buttons are made once and reused for each page. The id in the group is the slot on the
    // page, 0 to 8, not the position in the whole list.
    for (int i = 0; i < PerPage; ++i) {
        auto *option = new QRadioButton(frame);
        options->addWidget(option);
        m_group->addButton(option, i);
        m_options << option;
    }
    connect(m_group, &QButtonGroup::idToggled, this, &CollectionChooser::optionToggled);
    layout->addWidget(frame);

    auto *paging = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    paging->addWidget(m_previous);
    paging->addStretch();
    paging->addWidget(m_next);
    layout->addLayout(paging);
    connect(m_previous, &QPushButton::clicked, this, &CollectionChooser::previousPage);
    connect(m_next, &QPushButton::clicked, this, &CollectionChooser::nextPage);
    // Nine names fit on one page and need no arrows; a tenth brings both into view.
    const bool paged = m_names.size() > PerPage;
    m_previous->setVisible(paged);
    m_next->setVisible(paged);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    select(preselected >= 0 && preselected < m_names.size() ? preselected : 0);
}

int CollectionChooser::pageCount() const
{
    // Rounds up: 9 names give 17 / 9 = 1 page, 10 give 18 / 9 = 2. An empty list still counts as
    // one page, which keeps the upper bound of the clamp in setPage from falling below 0.
    return std::max<int>(1, int((m_names.size() + PerPage - 1) / PerPage));
}

void CollectionChooser::setPage(int page)
{
    // The clamp here lets the arrow slots pass m_page - 1 or m_page + 1 without checking the ends
    // themselves.
    m_page = std::clamp(page, 0, pageCount() - 1);
    showPage();
}

void CollectionChooser::select(int position)
{
    if (position < 0 || position >= m_names.size())
        return;
    // Set before the page is turned, since showPage checks the button that matches m_selected.
    // Position 12 turns to page 12 / 9 = 1 and checks slot 3. A position outside the list changes
    // neither the selection nor the page.
    m_selected = position;
    setPage(position / PerPage);
}

QStringList CollectionChooser::visibleNames() const
{
    QStringList out;
    // isHidden tells what showPage set on the button itself; isVisible would be false for all of
    // them until the dialog is on the screen.
    for (QRadioButton *o : m_options)
        if (!o->isHidden())
            out << o->text();
    return out;
}

bool CollectionChooser::pagingVisible() const
{
    return !m_next->isHidden();
}

void CollectionChooser::previousPage()
{
    setPage(m_page - 1);
}

void CollectionChooser::nextPage()
{
    setPage(m_page + 1);
}

void CollectionChooser::optionToggled(int slot, bool checked)
{
    // Moving the choice toggles two buttons, the one losing the check and the one gaining it; only
    // the latter counts. Slot 3 on page 1 gives 1 * 9 + 3 = 12.
    if (checked)
        m_selected = m_page * PerPage + slot;
}

void CollectionChooser::showPage()
{
    // The checks below are set by the program, not the user: with the group's signals let through,
    // optionToggled would run and could overwrite m_selected.
    const QSignalBlocker block(m_group);
    // An exclusive group refuses to uncheck its checked button, yet a page without the selected
    // collection has to show none checked. The selection survives such paging, so OK still returns
    // it.
    m_group->setExclusive(false);
    for (int i = 0; i < PerPage; ++i) {
        const int position = m_page * PerPage + i;
        QRadioButton *o = m_options.at(i);
        const bool used = position < m_names.size();
        o->setVisible(used);
        o->setText(used ? m_names.at(position) : QString());
        // The tag list may be shorter than the names; a name without a tag gets no tooltip.
        o->setToolTip(used && position < m_tags.size() ? m_tags.at(position) : QString());
        o->setChecked(used && position == m_selected);
    }
    m_group->setExclusive(true);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
}

int CollectionChooser::choose(const QStringList &names, const QStringList &tags, int preselected, QWidget *parent)
{
    // With no names there is no position to return, so the dialog is not even built.
    if (names.isEmpty())
        return -1;
    CollectionChooser dialog(names, tags, preselected, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.selected();
}

// ------------------------------------------------------------ the regime dialog

RegimeDialog::RegimeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Параметры:"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(QStringLiteral("Укажите параметры работы:"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto *actFrame = new QGroupBox(QStringLiteral("Правовой акт:"), this);
    auto *actLayout = new QVBoxLayout(actFrame);
    m_act = new QComboBox(actFrame);
    // The number beside each caption is the code choices() returns and setChoices() looks up, so
    // the captions can change without touching either.
    m_act->addItem(QStringLiteral("СанПиН 2.3/2.4.3590-20"), 3);
    m_act->addItem(QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)"), 4);
    actLayout->addWidget(m_act);
    layout->addWidget(actFrame);

    auto *weekFrame = new QGroupBox(QStringLiteral("Рабочая неделя:"), this);
    auto *weekLayout = new QVBoxLayout(weekFrame);
    m_week = new QComboBox(weekFrame);
    m_week->setObjectName(QStringLiteral("CmNed"));
    m_week->addItem(QStringLiteral("5-дневная"), 1);
    m_week->addItem(QStringLiteral("6-дневная"), 2);
    m_week->addItem(QStringLiteral("7-дневная"), 3);
    weekLayout->addWidget(m_week);
    layout->addWidget(weekFrame);

    auto *regimeFrame = new QGroupBox(QStringLiteral("Режим работы:"), this);
    auto *regimeLayout = new QFormLayout(regimeFrame);
    m_shifts = new QComboBox(regimeFrame);
    m_shifts->addItem(QStringLiteral("односменный"), 1);
    m_shifts->addItem(QStringLiteral("двухсменный"), 2);
    regimeLayout->addRow(m_shifts);
    m_extended = new QCheckBox(QStringLiteral("Группа продленного дня"), regimeFrame);
    m_hours = new QComboBox(regimeFrame);
    m_hours->addItem(QStringLiteral("до 14:00"), 1);
    m_hours->addItem(QStringLiteral("до 17:00 - 18:00"), 2);
    m_hours->setEnabled(false);
    connect(m_extended, &QCheckBox::toggled, m_hours, &QWidget::setEnabled);
    regimeLayout->addRow(m_extended, m_hours);
    layout->addWidget(regimeFrame);
    // Choosing a legal act starts its regime lists afresh.
    connect(m_act, &QComboBox::currentIndexChanged, this, [this] {
        m_shifts->setCurrentIndex(0);
        m_hours->setCurrentIndex(0);
        m_hours->setEnabled(false);
    });

    m_fill = new QCheckBox(QStringLiteral("Заполнить план-меню"), this);
    m_fill->setChecked(true);
    m_fill->setEnabled(false);
    layout->addWidget(m_fill);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RegimeChoices RegimeDialog::choices() const
{
    RegimeChoices c;
    c.sanpinEdition = m_act->currentData().toInt();
    // A list without a current item yields 0, which is raised to 1, the first working week.
    c.week = std::max(1, m_week->currentData().toInt());
    c.regime = m_shifts->currentIndex() >= 0 ? m_shifts->currentData().toInt() : 1;
    c.fillPlanMenus = m_fill->isChecked();
    c.extendedDay = m_extended->isChecked();
    // Filled from the list even when extendedDay is false.
    c.extendedHours = m_hours->currentData().toInt();
    return c;
}

void RegimeDialog::setChoices(const RegimeChoices &c)
{
    // The act goes first: changing it runs the handler that puts the shifts and hours back to
    // their first items, which would undo values set earlier. A code that is not in a list gives
    // -1 from findData and falls back to the first item.
    m_act->setCurrentIndex(std::max(0, m_act->findData(c.sanpinEdition)));
    m_week->setCurrentIndex(std::max(0, m_week->findData(c.week)));
    m_shifts->setCurrentIndex(std::max(0, m_shifts->findData(c.regime)));
    m_extended->setChecked(c.extendedDay);
    // Set directly as well, because toggled is not emitted when the check box already has this
    // value, while the change of act may just have disabled the list.
    m_hours->setEnabled(c.extendedDay);
    m_hours->setCurrentIndex(std::max(0, m_hours->findData(c.extendedHours)));
}

RegimeChoices RegimeDialog::ask(const std::function<void()> &loading, QWidget *parent)
{
    RegimeDialog dialog(parent);
    if (loading)
        loading();
    dialog.exec();
    return dialog.choices();  // OK, "Отмена" and the close box all keep the choices
}

// ---------------------------------------------------------- the progress window

namespace {

QPointer<QDialog> &progressWindow()
{
    // The pointer turns null by itself when the window is destroyed, whether by its own closing or
    // together with its parent. It is returned by reference so that showFillingProgress can store
    // a new window in it.
    static QPointer<QDialog> w;
    return w;
}

}  // namespace

void showFillingProgress(const QString &label)
{
    QPointer<QDialog> &w = progressWindow();
    if (!w) {
        // With the window hints customized and only the title asked for, the title bar offers no
        // close button.
        w = new QDialog(QApplication::activeWindow(),
                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("Заполнение БД"));
        auto *layout = new QVBoxLayout(w);
        auto *text = new QLabel(w);
        text->setObjectName(QStringLiteral("Label1"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        auto *bar = new QProgressBar(w);
        bar->setObjectName(QStringLiteral("ProgressBar1"));
        bar->setRange(1, 13);
        bar->setValue(1);
        layout->addWidget(text);
        layout->addWidget(bar);
        w->resize(530, 82);
    }
    // The label and the bar are found again by the object names given at creation; the results are
    // used without a null check, so the names must match in both places.
    w->findChild<QLabel *>(QStringLiteral("Label1"))->setText(label);
    w->show();
    w->raise();
    // Draws at once instead of waiting for the event loop, so the new label shows even if the
    // caller goes straight on working.
    w->repaint();
}

void setFillingProgress(int value)
{
    if (QDialog *w = progressWindow()) {
        auto *bar = w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
        // A progress bar ignores a value outside its range, so it is clamped first: 0 shows as 1,
        // and 20 as 13.
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
        w->repaint();
    }
}

void hideFillingProgress()
{
    // Closing also destroys the window, through the WA_DeleteOnClose set at creation.
    if (QDialog *w = progressWindow())
        w->close();
}

QDialog *fillingProgressWindow()
{
    return progressWindow();
}

}  // namespace core
