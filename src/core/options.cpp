#include "shell/parameters.h"

#include "platform/dao/dao.h"
#include "platform/settings.h"

#include <QtCore/QRegularExpression>

namespace shell {
namespace {

const QString User = QStringLiteral("User");
const QString Settings = QStringLiteral("Settings");

int intOf(const QVariant &v, int fallback)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return (v.isNull() || !ok) ? fallback : n;
}

double numberOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? d : 0.0;
}

}  // namespace

bool flagValue(const QVariant &v, bool fallback)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return fallback;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? n != 0 : fallback;
}

bool parseRoundingDigits(const QString &text, int *digits)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,2})\\s*$"));
    const auto m = whole.match(text);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(1).toInt();
    if (n < 0 || n > MaxRoundingDigits)
        return false;
    if (digits)
        *digits = n;
    return true;
}

QString legalActName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("СанПиН 2.4.5.2409-08");
    case 1: return QStringLiteral("СанПиН 2.4.4.3155-13");
    case 3: return QStringLiteral("СанПиН 2.3/2.4.3590-20");
    default: return QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)");
    }
}

ProgramParameters loadParameters(dao::Database *db)
{
    ProgramParameters p;
    int digits = 3;
    p.roundingDigits = parseRoundingDigits(settings::text(Settings, QStringLiteral("tochOkrugl"), QStringLiteral("3")), &digits)
                           ? digits
                           : 3;
    p.portionQuantity = settings::integer(User, QStringLiteral("ChOdin"), 1) != 0;
    p.planMenuLocked = settings::integer(User, QStringLiteral("zapretPlM"), 0) == 1;
    const QString recalc = settings::text(User, QStringLiteral("ispAvtRas"));
    p.offerCardRecalc = recalc.isEmpty() || recalc == QStringLiteral("1");
    if (!db)
        return p;
    try {
        dao::Recordset rs = db->snapshot(QStringLiteral("select * from INF"));
        if (rs.eof())
            return p;
        auto field = [&rs](const char *name) {
            const QString n = QString::fromLatin1(name);
            return rs.hasField(n) ? rs.value(n) : QVariant();
        };
        p.requirementForm = intOf(field("schab"), 0);
        p.autoWriteOffOff = flagValue(field("AvtSpis"), false);
        p.useNorms = flagValue(field("norms"), false);
        p.legalAct = intOf(field("NewSanpin"), 1);
        p.warehouse = flagValue(field("VestSkl"), true);
        p.seasonal = flagValue(field("Sezonnost"), false);
        p.markupOn = flagValue(field("NACEN"), false);
        p.markupPercent = numberOf(field("NACEN_PR"));
        p.vatOn = flagValue(field("NDS"), false);
        p.vatPercent = numberOf(field("NDS_PR"));
        p.workingWeek = intOf(field("5week"), 1);
        p.byMeals = flagValue(field("eatings"), false);
    } catch (const dao::Error &) {
        // The defaults stand.
    }
    return p;
}

void saveParameters(const ProgramParameters &p, dao::Database *db)
{
    if (db) {
        dao::Transaction t(*db);
        db->execute(QStringLiteral("UPDATE INF SET schab = ?, AvtSpis = ?, norms = ?, NewSanpin = ?, VestSkl = ?, "
                                   "Sezonnost = ?, NACEN = ?, NACEN_PR = ?, NDS = ?, NDS_PR = ?, \"5week\" = ?, "
                                   "eatings = ?"),
                    {p.requirementForm, p.autoWriteOffOff, p.useNorms, p.legalAct, p.warehouse, p.seasonal, p.markupOn,
                     p.markupPercent, p.vatOn, p.vatPercent, p.workingWeek, p.byMeals});
        t.commit();
    }
    const QString digits = QString::number(p.roundingDigits);
    settings::setValue(Settings, QStringLiteral("tochOkrugl"), digits);
    settings::setValue(User, QStringLiteral("tochOkrugl"), digits);
    settings::setValue(User, QStringLiteral("ChOdin"), p.portionQuantity ? QStringLiteral("1") : QStringLiteral("0"));
    settings::setValue(User, QStringLiteral("zapretPlM"), p.planMenuLocked ? QStringLiteral("1") : QStringLiteral("0"));
    settings::setValue(User, QStringLiteral("ispAvtRas"), p.offerCardRecalc ? QStringLiteral("1") : QStringLiteral("0"));
    settings::sync();
}

}  // namespace shell
