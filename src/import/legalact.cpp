/*
 * Moves the open database to a new legal act and supplies the dialog that asks for the details.
 * TransitionToCurrentLegalAct drives it: a backup copy, the unpacking of the act's XML, then two
 * delimited strings, the database's consumer types and the act's, that go into
 * TransitionParameters. FrmPNewS edits that object in place through a reference, so the object
 * must outlive the dialog. After confirmation the map returns to the same delimited form for the
 * loaders, which share one transaction with the two INF updates.
 */
#include "import/legalact.h"

#include "core/actionlog.h"
#include "core/appstate.h"
#include "core/commands.h"
#include "core/dbhelpers.h"
#include "core/mainwindow.h"
#include "core/options.h"
#include "core/widgets/windows.h"
#include "db/newdatabase.h"
#include "import/packagefiles.h"
#include "import/sanpinimport.h"
#include "platform/dao/dao.h"
#include "platform/prompts.h"
#include "platform/programfolder.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtXml/QDomDocument>

namespace import {

namespace {

const QString kPieceEnd = QStringLiteral("/*/");
const QString kPair = QStringLiteral("||");
const QString kCrLfPair = QStringLiteral("\r\n\r\n");

}  // namespace

// ------------------------------------------------------------ the parameters

TransitionParameters::TransitionParameters(const QString &typeMap, const QString &newNames)
{
    for (const QString &name : newNames.split(kPieceEnd))
        if (!name.isEmpty())
            m_choices.append(name);
    for (const QString &piece : typeMap.split(kPieceEnd)) {
        if (piece.isEmpty())
            continue;
        Row row;
        // The first "||" divides the piece, so a caption may hold further bars: "7||А||Б" gives
        // key "7" and caption "А||Б". A piece without bars is all key.
        const int bar = int(piece.indexOf(kPair));
        row.key = bar >= 0 ? piece.left(bar) : piece;
        row.caption = bar >= 0 ? piece.mid(bar + kPair.size()) : QString();
        // A new type of the same name is preselected. Among equal names the last one wins; with no
        // match the first choice, index 0, stands until the user changes it.
        const int same = int(m_choices.lastIndexOf(row.caption));
        row.chosen = same >= 0 ? same : 0;
        m_rows.append(row);
    }
}

void TransitionParameters::choose(int row, int choice)
{
    // Out-of-range numbers are ignored, among them the -1 that a combo box reports when nothing is
    // selected.
    if (row >= 0 && row < m_rows.size() && choice >= 0 && choice < m_choices.size())
        m_rows[row].chosen = choice;
}

int TransitionParameters::pageCount() const
{
    // Subtracting 1 first keeps a full page from opening another: 8 rows give 7 / 8 + 1 = 1, 9
    // rows give 8 / 8 + 1 = 2. No rows still count as one page, which keeps nextPage() at 0.
    return m_rows.isEmpty() ? 1 : int((m_rows.size() - 1) / PerPage) + 1;
}

void TransitionParameters::previousPage()
{
    m_page = std::max(0, m_page - 1);
}

void TransitionParameters::nextPage()
{
    m_page = std::min(pageCount() - 1, m_page + 1);
}

QList<int> TransitionParameters::visibleRows() const
{
    QList<int> out;
    for (int r = m_page * PerPage; r < std::min(int(m_rows.size()), (m_page + 1) * PerPage); ++r)
        out.append(r);
    return out;
}

QString TransitionParameters::typeMap() const
{
    QString out;
    for (const Row &row : m_rows)
        out += row.key + kPair + m_choices.value(row.chosen) + kPieceEnd;
    return out;
}

QString TransitionParameters::regimeText() const
{
    // Any shift but 2 reads as "односменный". Shift 2 with the extended-day group and hours 2
    // gives "двухсменный/до 17:00 - 18:00".
    QString text = shift == 2 ? QStringLiteral("двухсменный") : QStringLiteral("односменный");
    if (extendedDay)
        text += QLatin1Char('/') + (extendedHours == 2 ? QStringLiteral("до 17:00 - 18:00") : QStringLiteral("до 14:00"));
    return text;
}

// ---------------------------------------------------------------- the dialog

FrmPNewS::FrmPNewS(TransitionParameters &parameters, QWidget *parent) : QDialog(parent), m_parameters(parameters)
{
    setWindowTitle(QStringLiteral("Параметры перехода"));
    auto *layout = new QVBoxLayout(this);

    auto *regime = new QGroupBox(QStringLiteral("Режим работы:"), this);
    auto *regimeLayout = new QGridLayout(regime);
    m_shift = new QComboBox(regime);
    m_shift->addItem(QStringLiteral("односменный"), 1);
    m_shift->addItem(QStringLiteral("двухсменный"), 2);
    m_extended = new QCheckBox(QStringLiteral("Группа продленного дня"), regime);
    m_hours = new QComboBox(regime);
    m_hours->addItem(QStringLiteral("до 14:00"), 1);
    m_hours->addItem(QStringLiteral("до 17:00 - 18:00"), 2);
    m_hours->setEnabled(false);
    connect(m_extended, &QCheckBox::toggled, m_hours, &QWidget::setEnabled);
    regimeLayout->addWidget(m_shift, 0, 0, 1, 2);
    regimeLayout->addWidget(m_extended, 1, 0);
    regimeLayout->addWidget(m_hours, 1, 1);
    layout->addWidget(regime);

    m_mapping = new QGroupBox(
        QStringLiteral("Установите соответствие с типом довольствующихся по новому СанПиН:"), this);
    auto *grid = new QGridLayout(m_mapping);
    const QList<TransitionParameters::Row> &rows = m_parameters.rows();
    // Widgets for the rows of every page are made at once. r % PerPage puts rows 1 and 9 on the
    // same grid line, so showPage() must keep all but one page hidden.
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows.at(r).caption, m_mapping);
        auto *list = new QComboBox(m_mapping);
        list->addItems(m_parameters.choices());
        list->setCurrentIndex(rows.at(r).chosen);
        // Connected after setCurrentIndex(), so filling the list does not call choose(). From here
        // a selection goes into m_parameters at once, even if the dialog is cancelled later.
        connect(list, &QComboBox::currentIndexChanged, this, [this, r](int index) { m_parameters.choose(r, index); });
        grid->addWidget(label, r % TransitionParameters::PerPage, 0);
        grid->addWidget(list, r % TransitionParameters::PerPage, 1);
        m_labels.append(label);
        m_lists.append(list);
    }
    layout->addWidget(m_mapping);
    m_mapping->setVisible(!rows.isEmpty());

    auto *paging = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    paging->addWidget(m_previous);
    paging->addStretch();
    paging->addWidget(m_next);
    layout->addLayout(paging);
    const bool paged = m_parameters.pageCount() > 1;
    m_previous->setVisible(paged);
    m_next->setVisible(paged);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_parameters.previousPage();
        showPage();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_parameters.nextPage();
        showPage();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("ОК"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FrmPNewS::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showPage();
}

bool FrmPNewS::pagingVisible() const
{
    // isHidden() reflects the explicit setVisible() call, so the answer is right even before the
    // dialog is on screen, when isVisible() would be false.
    return !m_next->isHidden();
}

void FrmPNewS::showPage()
{
    const QList<int> visible = m_parameters.visibleRows();
    for (int r = 0; r < m_labels.size(); ++r) {
        m_labels.at(r)->setVisible(visible.contains(r));
        m_lists.at(r)->setVisible(visible.contains(r));
    }
}

void FrmPNewS::confirm()
{
    // The regime is stored only here, unlike the row choices. The hours are taken even when the
    // group is unticked; regimeText() then leaves them out.
    m_parameters.shift = m_shift->currentData().toInt();
    m_parameters.extendedDay = m_extended->isChecked();
    m_parameters.extendedHours = m_hours->currentData().toInt();
    accept();
}

// ---------------------------------------------------------------- the switch

namespace {

bool failed()
{
    core::setStatusText(QStringLiteral("Переход на новый СанПиН не был произведен."));
    core::LogAction(QStringLiteral("Переход на новый СанПиН не выполнен, ошибки"));
    return false;
}

// A copy of the open database in "Архив", made while it stays open; its
// path, or empty.
QString backupCopy(dao::Database &db, const QString &path)
{
    const QFileInfo info(path);
    const QDir folder(programfolder::subfolder(QStringLiteral("Архив")));
    // completeBaseName() cuts at the last dot only, so "sad.1.mdb" keeps the stem "sad.1". The
    // time is written with hyphens because Windows allows no colon in a file name.
    const QString stem = info.completeBaseName() + QStringLiteral("_до перехода_")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy_HH-mm-ss"));
    QString target = folder.filePath(stem + QLatin1Char('.') + info.suffix());
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(stem + QStringLiteral(" (%1).").arg(n) + info.suffix());
    return core::copyDatabaseTo(db, target) ? target : QString();
}

}  // namespace

bool TransitionToCurrentLegalAct(int edition, bool flag, const TransitionAsk &ask)
{
    Q_UNUSED(flag);  // both callers ask for the same switch; the act is given by the edition
    core::AppState &s = core::state();
    if (!s.db())
        return false;
    const int act = edition == 3 || edition == 4 ? edition : 3;

    // The backup copy comes before anything is changed. It is made from the
    // open connection: the windows that use it stay as they are.
    dao::Database &db = *s.db();
    const QString backup = backupCopy(db, db.path());
    if (backup.isEmpty()) {
        core::setStatusText(QStringLiteral("Невозможно создать копию бд."));
        core::LogNewSanpin(QStringLiteral("Копия базы данных н выполнена."), true);
        return false;
    }
    core::LogNewSanpin(QStringLiteral("Переход на ") + core::legalActName(act) + QStringLiteral(", ")
                           + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                           + QStringLiteral(". Резервная копия: ") + QDir::toNativeSeparators(backup),
                       true);

    // The new act's document in the standard collection's package.
    const QString package = ListCollections(true);
    const UnpackScope unpacked;
    // Extracts the entries with "СанПиН" in the file name, the word FindPackageXml() searches by
    // next. Unzip7z() has already told the user why it failed; failed() adds the status text and
    // the log entry.
    if (package.isEmpty() || !Unzip7z(package, QStringLiteral("СанПиН")))
        return failed();
    const QString documentPath = FindPackageXml(QStringLiteral("СанПиН"), core::legalActName(act));
    QDomDocument document;
    if (documentPath.isEmpty() || !loadPackageDocument(documentPath, document)
        || document.documentElement().tagName() != QLatin1String("entities"))
        return failed();

    QString newNames;
    for (QDomElement e = document.documentElement().firstChildElement(QStringLiteral("type_eating")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("type_eating")))
        if (const auto shname = textBelow(e, QStringLiteral("shname")))
            newNames += *shname + kPieceEnd;
    QString typeMap;
    try {
        dao::Recordset rs = db.snapshot(QStringLiteral("select id, shname, ename from type_eating order by id"));
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = rs.value(1).toString().isEmpty() ? rs.value(2).toString() : rs.value(1).toString();
            typeMap += rs.value(0).toString() + kPair + name + kPieceEnd;
        }
    } catch (const dao::Error &) {
        return failed();  // which says the transition was not made
    }

    TransitionParameters parameters(typeMap, newNames);
    // A caller-supplied function replaces the dialog. Either way the answer comes before the
    // transaction starts, and the choices are left in parameters.
    const bool confirmed = ask ? ask(parameters) : [&] {
        FrmPNewS dialog(parameters);
        return dialog.exec() == QDialog::Accepted;
    }();
    // Declining is no failure: nothing is logged as one and no row has changed, though the backup
    // copy stays in its folder.
    if (!confirmed)
        return false;

    SanpinOptions options;
    options.sanpinEdition = act;
    options.regimeChoice = parameters.shift;
    options.extendedDayGroup = parameters.extendedDay ? 1 : 0;
    options.extendedDayUntil = parameters.extendedHours;
    options.updateMode = true;
    options.transitionTypeMap = parameters.typeMap();
    PackageImportState state;
    ImportReport refused;
    LoaderHooks hooks;
    // The hooks carry a pointer to this local report, which is why it is declared outside the try
    // block and can be read after the commit.
    hooks.refused = &refused;
    try {
        dao::Transaction transaction(db);
        db.execute(QStringLiteral("update INF set tupe_dou = ?"), {parameters.regimeText()});
        ImportSanpinReplacements(db, document, true, hooks);
        ImportSanpinConsumerTypes(db, document, options, state, hooks);
        ImportSanpinNutrientDistribution(db, document, true, hooks);
        // The act's number is written last, in the same transaction, so it is stored together with
        // the loaded rows or not at all. An exception in any step skips the commit.
        db.execute(QStringLiteral("update INF set NewSanpin = ?"), {act});
        transaction.commit();
    } catch (const std::exception &) {
        return failed();
    }
    core::reloadOptions();  // the legal act is a program option
    core::refreshOpenWindows();
    core::setStatusText(QStringLiteral("Выполнен переход на ") + core::legalActName(act) + QLatin1Char('.'));
    core::LogAction(QStringLiteral("Выполнен переход на ") + core::legalActName(act));
    // Skipped rows do not undo the switch: the commit has happened, the user gets a warning with
    // the report and the answer is still true.
    if (refused.refused > 0) {
        core::LogNewSanpin(kCrLfPair + refused.text());
        prompts::warning(QStringLiteral("Переход выполнен не полностью: строки с недопустимыми значениями пропущены.\n")
                         + refused.text());
    }
    return true;
}

void registerLegalActSwitch()
{
    // The command passes no ask function, so it goes through the dialog. An edition that does not
    // convert to a number reads as 0 and so means act 3.
    core::registerCommand(core::CommandId::TransitionToCurrentLegalAct, [](const core::CommandCall &call) {
        return QVariant(TransitionToCurrentLegalAct(call.arguments.value(0).toInt(), call.arguments.value(1).toBool()));
    });
}

}  // namespace import
