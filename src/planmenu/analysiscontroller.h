#pragma once
// The state of one analysis window: its kind, the plan-menu (or day menu)
// it was opened for, its lists and what each command of the window does.
// Free of widgets; the window (frmrashod.h) shows what it holds.
//
// Kinds: 33 the need of a day menu against stock, 51 the plan-menu against
// the norms, 60 the distribution of a nutrient over meals, 61 dish repeats,
// 70 products by dishes.

#include "planmenu/analyses.h"
#include "planmenu/dayneed.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <functional>
#include <optional>
#include <vector>

namespace dao { class Database; }
class QColor;
class QStandardItemModel;

namespace planmenu {

namespace analysiskind {
inline constexpr int DayNeed = 33;
inline constexpr int Norms = 51;
inline constexpr int Distribution = 60;
inline constexpr int Repeats = 61;
inline constexpr int Products = 70;
}  // namespace analysiskind

struct AnalysisColumn {
    QString caption;
    int divisor = 0;   // the list's width divided by it; 0 a hidden column
    int minWidth = 0;  // twips
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A list model as the window shows an analysis list: the columns' captions
// and alignments, the rows' texts, bold cells, red ones and the consumer
// types' headings in `title` (the colour of an active title bar); the row's
// id under Qt::UserRole of its first cell. The prints read the same model.
void setAnalysisColumns(QStandardItemModel &model, const QList<AnalysisColumn> &columns);
void fillAnalysisModel(QStandardItemModel &model, const QList<AnalysisColumn> &columns,
                       const std::vector<AnalysisRow> &rows, const QColor &title);

// The opening context of a window.
struct AnalysisContext {
    int kind = 0;
    int planMenuId = 0;   // kinds 51, 60, 61, 70
    int dayMenuId = 0;    // kind 33
    QDate date;           // kind 33: until the day menu's own date is read
};

// What the window does after a command.
enum class AnalysisOutcome { Stay, Close };

class AnalysisController {
public:
    AnalysisController(dao::Database &db, const AnalysisContext &context);

    dao::Database &database() const { return m_db; }
    int kind() const { return m_context.kind; }
    const AnalysisContext &context() const { return m_context; }
    QString caption() const { return m_caption; }
    QList<AnalysisColumn> columns() const;
    QList<AnalysisColumn> detailColumns() const;  // empty in kind 33
    bool hasDetail() const { return kind() != analysiskind::DayNeed; }
    bool hasPeriod() const { return kind() == analysiskind::Norms || kind() == analysiskind::Distribution; }

    const std::vector<AnalysisRow> &rows() const { return m_rows; }
    const std::vector<AnalysisRow> &detailRows() const { return m_detail; }
    // The combo of kinds 51 (analysed days) and 60 (nutrients) and its choice.
    QStringList comboItems() const;
    // What a print says under the caption: the nutrient the distribution
    // analyses ("Пищевое вещество: Белки"); empty for the other kinds.
    QString printSubtitle() const;
    int comboIndex() const { return m_comboIndex; }
    QString periodCaption() const { return m_periodCaption; }
    bool shortage() const { return m_need.shortage; }
    QDate calculationDate() const { return m_need.date; }

    // The window came to the front: recomputes, but not twice within one
    // second. Answers whether it computed.
    bool activate(const QTime &now = QTime::currentTime());
    // Recomputes the window's analysis (kind 61: nothing; its lists follow
    // activation).
    void ref();
    // A combo choice: kind 51 shows the chosen day's detail, kind 60
    // recomputes for the chosen nutrient.
    void chooseComboItem(int index);
    // A row of the main list clicked: the dish's days (61), the product's
    // days and dishes (70).
    void rowClicked(int row);
    // The period was changed in the period dialog.
    void periodChanged();
    int selectedRow() const { return m_selectedRow; }

    // The OK button: kind 33 makes the expense document, the others close.
    AnalysisOutcome ok();

    // How the window reaches other windows and the status bar; tests replace them.
    std::function<void(int kind)> openModalList;       // kinds 19, 24
    std::function<void(int documentId)> showDocument;  // the new expense document
    std::function<void(const QString &)> status;

private:
    void compute();
    void computeKind();
    void refreshPeriodItems();
    void fillNormsDetail();
    void fillRepeatDays();
    void fillProductDetail();
    void setStatus(const QString &text);
    void failed(const QString &what);

    dao::Database &m_db;
    AnalysisContext m_context;
    QString m_caption;
    std::vector<AnalysisRow> m_rows;
    std::vector<AnalysisRow> m_detail;
    QList<DayItem> m_days;       // kind 51
    int m_comboIndex = -1;
    QString m_periodCaption;
    int m_selectedRow = -1;
    std::optional<QTime> m_lastActivation;
    NormsAnalysis m_norms;            // kind 51
    std::vector<ProductUse> m_uses;   // kind 70
    DayNeedCalculation m_need;        // kind 33
};

// The window's caption for its kind and plan-menu.
QString analysisCaption(dao::Database &db, int kind, int planMenuId);

}  // namespace planmenu
