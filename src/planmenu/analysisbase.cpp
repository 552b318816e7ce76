// The shared base of the plan-menu analyses, and the number and text forms
// of their lists.

#include "planmenu/analysisbase.h"

namespace planmenu {

namespace analysis {

QString placeholders(const QList<int> &ids, QVariantList &params)
{
    QStringList marks;
    for (int id : ids) {
        marks.append(QStringLiteral("?"));
        params.append(id);
    }
    return marks.join(QLatin1Char(','));
}

namespace {

// The digits of a product's planned grams by its rule_okr (none or not
// positive: 3).
int productDigits(double ruleOkr)
{
    return ruleOkr > 0 ? int(ruleOkr) - 1 : 3;
}

}  // namespace

ProductTable::ProductTable(dao::Database &db)
{
    std::vector<int> ids;
    int low = 0, high = -1;
    costing::detail::forEachRow(db, QStringLiteral("select id, pname, rule_okr from products"), {}, [&](const dao::RowReader &st) {
        const int id = st.toInt(0);
        ids.push_back(id);
        low = std::min(low, id);
        high = std::max(high, id);
        m_products.push_back(
            {st.text(1),
             st.isNull(2) ? 3 : productDigits(st.toDouble(2)),
             int(m_products.size())});
    });
    m_useDense = low >= 0 && qint64(high) <= 4 * qint64(ids.size()) + 1024;
    if (m_useDense)
        m_dense.assign(size_t(high + 1), -1);
    for (size_t slot = 0; slot < ids.size(); ++slot) {
        if (m_useDense)
            m_dense[size_t(ids[slot])] = int(slot);
        else
            m_sparse.insert(ids[slot], int(slot));
    }
}

QString numrecNumber(const QVariant &number, const QVariant &numrec)
{
    QString text = number.toString();
    if (!numrec.isNull())
        text += QLatin1Char('/') + numrec.toString();
    return text;
}

std::vector<PlanType> typesOnAllowance(dao::Database &db, int typeMenuId)
{
    std::vector<PlanType> types;
    costing::detail::forEachRow(
        db, QStringLiteral("select id, shname from type_eating where id_type_menu = ? and status = -1 order by id"),
        {typeMenuId}, [&](const dao::RowReader &st) {
            types.push_back({st.toInt(0),
                             st.text(1)});
        });
    return types;
}

}  // namespace analysis

QString analysisNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    // Values the lists round to at most two decimals are written directly.
    const double hundredths = std::round(value * 100.0);
    if (std::fabs(value) < 1e12 && std::fabs(value * 100.0 - hundredths) < 1e-7) {
        // Written right to left into a buffer, so the text is allocated once.
        qint64 n = qint64(std::fabs(hundredths));
        char16_t buffer[32];
        char16_t *end = buffer + std::size(buffer), *p = end;
        if (const int cents = int(n % 100)) {
            if (cents % 10)
                *--p = char16_t(u'0' + cents % 10);
            *--p = char16_t(u'0' + cents / 10);
            *--p = u',';
        }
        n /= 100;
        do {
            *--p = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0);
        if (value < 0)
            *--p = u'-';
        return QString(reinterpret_cast<const QChar *>(p), end - p);
    }
    return dao::numberText(value);
}

double shownNumber(const QString &text)
{
    // The lists' own numbers ("12,5", "-3") read at once; anything else as typed.
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double quick = plain.toDouble(&ok);
    if (ok)
        return quick;
    double value = 0.0;
    return dao::parseNumber(text, &value) ? value : 0.0;
}

QString oneLine(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;  // shared, not copied
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return out;
}
}  // namespace planmenu
