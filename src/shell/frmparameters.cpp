#include "shell/frmparameters.h"

#include "core/codes.h"
#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/rounding.h"
#include "core/widgets/windows.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace shell {
namespace {

const QLocale &ru()
{
    static const QLocale l(QLocale::Russian, QLocale::Russia);
    return l;
}

bool parsePercent(const QString &text, double *out)
{
    if (text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    double d = 0;
    if (!dao::parseNumber(text, &d) || d < 0 || d > 1000)
        return false;
    *out = d;
    return true;
}

void selectData(QComboBox *box, int value)
{
    const int i = box->findData(value);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

FrmParameters::FrmParameters(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParameters"));
    setWindowTitle(QStringLiteral("Параметры"));
    auto *layout = new QVBoxLayout(this);

    auto *general = new QGroupBox(QStringLiteral("Общие"), this);
    auto *gf = new QFormLayout(general);
    m_rounding = new QLineEdit(general);
    m_rounding->setObjectName(QStringLiteral("txtTochOkrugl"));
    gf->addRow(QStringLiteral("Точность округления (знаков после запятой, 0-6):"), m_rounding);
    m_portion = new QCheckBox(QStringLiteral("Выводить в печатной форме МТ количество продукта на 1 порцию"), general);
    m_planLocked = new QCheckBox(QStringLiteral("Запретить изменения в план-меню"), general);
    m_recalc = new QCheckBox(QStringLiteral("Предлагать пересчет химического состава блюд после изменения рецептуры"), general);
    gf->addRow(m_portion);
    gf->addRow(m_planLocked);
    gf->addRow(m_recalc);
    m_form = new QComboBox(general);
    m_form->addItem(QStringLiteral("Меню-требование №299"), 1);
    m_form->addItem(QStringLiteral("Меню-требование №299-мех"), 0);
    m_form->addItem(QStringLiteral("Меню-требование по ОКУД 0504202"), 2);
    gf->addRow(QStringLiteral("Печатная форма меню-требования:"), m_form);
    layout->addWidget(general);

    auto *kitchen = new QGroupBox(QStringLiteral("Параметры организации"), this);
    auto *kf = new QFormLayout(kitchen);
    m_warehouse = new QCheckBox(QStringLiteral("Вести складской учет"), kitchen);
    m_autoWriteOff = new QCheckBox(QStringLiteral("Отключение автоматического списания"), kitchen);
    m_norms = new QCheckBox(QStringLiteral("Использовать справочник \"Нормы питания\""), kitchen);
    m_byMeals = new QCheckBox(QStringLiteral("Формировать меню по приемам пищи"), kitchen);
    m_seasonal = new QCheckBox(QStringLiteral("Учитывать сезонные проценты потерь"), kitchen);
    for (QCheckBox *c : {m_warehouse, m_autoWriteOff, m_norms, m_byMeals, m_seasonal})
        kf->addRow(c);
    m_markup = new QCheckBox(QStringLiteral("Применять наценку"), kitchen);
    m_markupPercent = new QLineEdit(kitchen);
    kf->addRow(m_markup, m_markupPercent);
    m_vat = new QCheckBox(QStringLiteral("Учитывать НДС"), kitchen);
    m_vatPercent = new QLineEdit(kitchen);
    kf->addRow(m_vat, m_vatPercent);
    m_week = new QComboBox(kitchen);
    m_week->addItem(QStringLiteral("пятидневная"), 0);
    m_week->addItem(QStringLiteral("шестидневная"), 1);
    m_week->addItem(QStringLiteral("семидневная"), 2);
    kf->addRow(QStringLiteral("Рабочая неделя:"), m_week);
    m_legalAct = new QComboBox(kitchen);
    for (int code : {core::legalact::Sanpin2008, core::legalact::Sanpin2013, core::legalact::Sanpin2020,
                     core::legalact::Sanpin2020Ed2023})
        m_legalAct->addItem(core::legalActName(code), code);
    kf->addRow(QStringLiteral("Правовой акт:"), m_legalAct);
    layout->addWidget(kitchen);
    kitchen->setEnabled(core::state().db() != nullptr);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    // What follows a saved change (the dishes list read again, the switch to
    // a current legal act) reads and writes the database.
    connect(ok, &QPushButton::clicked, this, core::reporting(this, &FrmParameters::confirm));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { core::openUserManual(); });
    layout->addWidget(buttons);

    m_loaded = core::readOptions(core::state().db());
    setValues(m_loaded);
}

void FrmParameters::setValues(const core::ProgramOptions &p)
{
    m_rounding->setText(QString::number(p.roundingDigits));
    m_portion->setChecked(p.portionQuantity);
    m_planLocked->setChecked(p.planMenuLocked);
    m_recalc->setChecked(p.offerCardRecalc);
    selectData(m_form, p.requirementForm);
    m_warehouse->setChecked(p.warehouse);
    m_autoWriteOff->setChecked(p.autoWriteOffOff);
    m_norms->setChecked(p.useNorms);
    m_byMeals->setChecked(p.byMeals);
    m_seasonal->setChecked(p.seasonal);
    m_markup->setChecked(p.markupOn);
    m_markupPercent->setText(ru().toString(p.markupPercent));
    m_vat->setChecked(p.vatOn);
    m_vatPercent->setText(ru().toString(p.vatPercent));
    selectData(m_week, p.workingWeek);
    selectData(m_legalAct, p.legalAct);
}

core::ProgramOptions FrmParameters::values() const
{
    core::ProgramOptions p = m_loaded;
    core::parseTypedRoundingDigits(m_rounding->text(), &p.roundingDigits);
    p.portionQuantity = m_portion->isChecked();
    p.planMenuLocked = m_planLocked->isChecked();
    p.offerCardRecalc = m_recalc->isChecked();
    p.requirementForm = m_form->currentData().toInt();
    p.warehouse = m_warehouse->isChecked();
    p.autoWriteOffOff = m_autoWriteOff->isChecked();
    p.useNorms = m_norms->isChecked();
    p.byMeals = m_byMeals->isChecked();
    p.seasonal = m_seasonal->isChecked();
    p.markupOn = m_markup->isChecked();
    parsePercent(m_markupPercent->text(), &p.markupPercent);
    p.vatOn = m_vat->isChecked();
    parsePercent(m_vatPercent->text(), &p.vatPercent);
    p.workingWeek = m_week->currentData().toInt();
    p.legalAct = m_legalAct->currentData().toInt();
    return p;
}

bool FrmParameters::confirm()
{
    int digits = 0;
    if (!core::parseTypedRoundingDigits(m_rounding->text(), &digits)) {
        prompts::warning(QStringLiteral("Точность округления должна быть целым числом от 0 до 6."));
        m_rounding->setFocus();
        m_rounding->selectAll();
        return false;
    }
    double percent = 0;
    if (!parsePercent(m_markupPercent->text(), &percent) || !parsePercent(m_vatPercent->text(), &percent)) {
        prompts::warning(QStringLiteral("Процент наценки и НДС должен быть неотрицательным числом."));
        return false;
    }
    const core::ProgramOptions p = values();
    dao::Database *db = core::state().db();
    const bool actChanged = db && p.legalAct != m_loaded.legalAct &&
                            (p.legalAct == core::legalact::Sanpin2020 || p.legalAct == core::legalact::Sanpin2020Ed2023);
    // A change to a current legal act is recorded by the switch to it, once
    // the switch has succeeded.
    core::ProgramOptions stored = p;
    if (actChanged)
        stored.legalAct = m_loaded.legalAct;
    try {
        core::saveOptions(stored, db);
    } catch (const dao::Error &e) {
        prompts::critical(QStringLiteral("Не удалось сохранить параметры. ") + e.message());
        return false;
    }
    core::LogAction(QStringLiteral("Изменение параметров программы"));
    core::reloadOptions();
    m_loaded = stored;
    accept();
    core::RefreshDishesWindow();
    if (onSaved)
        onSaved();
    if (actChanged) {
        bool found = false;
        core::runCommand(core::CommandId::TransitionToCurrentLegalAct, QVariantList{p.legalAct, true}, &found);
        if (!found)
            core::setStatusText(QStringLiteral("Переход на действующий правовой акт пока недоступен."));
    }
    return true;
}

}  // namespace shell
