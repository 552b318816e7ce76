#include "warehouse/documentkinds.h"

#include "core/dbhelpers.h"
#include "platform/dao/dao.h"
#include "core/codes.h"

#include <cmath>

namespace warehouse {

bool isStockDocument(int kind)
{
    return kind == core::kind::Expense || kind == core::kind::Receipts || kind == core::kind::WriteOffs || kind == core::kind::Orders;
}

const DocumentTables &documentTables(int kind)
{
    static const DocumentTables norm{QStringLiteral("Нормы питания"), QStringLiteral("norms"),
                                     QStringLiteral("norms_point"), QStringLiteral("idnp"),
                                     QStringLiteral("id_norms"), {}, {}};
    static const DocumentTables dayMenu{QStringLiteral("Меню на день"), QStringLiteral("day_menu"),
                                        QStringLiteral("day_menu_point"), QStringLiteral("id"),
                                        QStringLiteral("id_day_menu"), QStringLiteral("ddate"), {}};
    static const DocumentTables expense{QStringLiteral("Расход"), QStringLiteral("expence_docum"),
                                        QStringLiteral("expense"), QStringLiteral("id"),
                                        QStringLiteral("id_expence_docum"), QStringLiteral("ddate"),
                                        QStringLiteral("dtime")};
    static const DocumentTables receipt{QStringLiteral("Приход"), QStringLiteral("receipt"),
                                        QStringLiteral("storage"), QStringLiteral("id"),
                                        QStringLiteral("id_receipt"), QStringLiteral("rdate"),
                                        QStringLiteral("rtime")};
    static const DocumentTables writeOff{QStringLiteral("Списание"), QStringLiteral("spisanie"),
                                         QStringLiteral("spisanie_point"), QStringLiteral("id"),
                                         QStringLiteral("id_spisanie"), QStringLiteral("wdate"),
                                         QStringLiteral("wtime")};
    static const DocumentTables order{QStringLiteral("Заказ"), QStringLiteral("orders"),
                                      QStringLiteral("order_point"), QStringLiteral("id"),
                                      QStringLiteral("id_orders"), QStringLiteral("odate"), {}};
    switch (kind) {
    case core::kind::Norms: return norm;
    case core::kind::DayMenus: return dayMenu;
    case core::kind::Receipts: return receipt;
    case core::kind::WriteOffs: return writeOff;
    case core::kind::Orders: return order;
    default: return expense;
    }
}

QList<FieldDescriptor> headerFields(int kind)
{
    using C = ControlKind;
    const QString number = QStringLiteral("Номер");
    const QString date = QStringLiteral("Дата");
    const QString time = QStringLiteral("Время");
    const QString docNumber = QStringLiteral("№docum");
    switch (kind) {
    case core::kind::Norms:
        return {{QStringLiteral("Тип довольствующихся"), C::Combo, QStringLiteral("id_type_eating"), 1, 1, false, 0},
                {QStringLiteral("Группа продуктов"), C::Combo, QStringLiteral("gname"), 12, 0, false, 0},
                {QStringLiteral("Норма по группе продуктов"), C::Text, QStringLiteral("norm"), 0, 1, false, 2},
                {QStringLiteral("Продукт"), C::Combo, QStringLiteral("id_product"), 7, 2, false, 0}};
    case core::kind::DayMenus:
        return {{number, C::Text, QStringLiteral("nom"), 10, 2, false, 0},
                {date, C::Date, QStringLiteral("ddate"), 0, 1, false, 0},
                {QStringLiteral("Тип меню"), C::MultiLine, QStringLiteral("idd_tm"), 0, 1, true, 0},
                {QStringLiteral("Формируем по:"), C::Text, QStringLiteral("st"), 0, 0, true, 0}};
    case core::kind::Expense:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("ddate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("dtime"), 0, 1, false, 0}};
    case core::kind::Receipts:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("rdate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("rtime"), 0, 1, false, 0},
                {QStringLiteral("Поставщик"), C::Combo, QStringLiteral("id_supplier"), 6, 0, false, 0},
                {QStringLiteral("№ накладной поставщика"), C::Text, QStringLiteral("nomerNaklText"), 20, 0, false, 0}};
    case core::kind::WriteOffs:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("wdate"), 0, 1, false, 0},
                {time, C::Time, QStringLiteral("wtime"), 0, 1, false, 0}};
    case core::kind::Orders:
        return {{number, C::Text, docNumber, 20, 2, false, 0},
                {date, C::Date, QStringLiteral("odate"), 0, 1, false, 0},
                {QStringLiteral("Поставщик"), C::Combo, QStringLiteral("id_supplier"), 6, 0, false, 0},
                {QStringLiteral("Поставка по заказу"), C::Check, QStringLiteral("status1"), 0, 0, false, 0}};
    default:
        return {};
    }
}

int fieldIndexByCaption(const QList<FieldDescriptor> &fields, const QString &caption)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QList<ListColumn> listLayout(int kind, const QString &cur, int menuGrouping, const QString &priceModeText)
{
    using A = Align;
    const QString price = QStringLiteral("Цена, ") + cur;
    const QString sum = QStringLiteral("Сумма, ") + cur;
    const ListColumn blank{QString(), 0, 0, A::Left, QString()};
    const QString product = QStringLiteral("Продукт");
    const QString quantity = QStringLiteral("Количество");
    const QString unit = QStringLiteral("Ед.изм.");
    const QString storage = QStringLiteral("Склад");
    const QString id = QStringLiteral("id");
    switch (kind) {
    case core::kind::Norms:
        return {blank,
                {QStringLiteral("Прием пищи"), 2, 2000, A::Left, QStringLiteral("ename")},
                {QStringLiteral("Норма по приему пищи"), 3, 800, A::Centre, QStringLiteral("kol")},
                {id, 0, 0, A::Left, QStringLiteral("IDNP")}};
    case core::kind::DayMenus: {
        const bool byCategory = menuGrouping == core::grouping::ByCategories;
        return {blank,
                {QStringLiteral("Тип довольствующихся"), 6, 1500, A::Left, QStringLiteral("tt")},
                {quantity, 10, 400, A::Centre, QStringLiteral("quantity")},
                {byCategory ? QStringLiteral("Категория блюда") : QStringLiteral("Прием пищи"), 10, 2000, A::Left,
                 byCategory ? QStringLiteral("tname") : QStringLiteral("ename")},
                {QStringLiteral("Блюдо"), 5, 200, A::Left, QStringLiteral("ccname")},
                {QStringLiteral("Выход, г"), 12, 500, A::Centre, QStringLiteral("out")},
                {QStringLiteral("Стоимость ") + priceModeText.toLower() + QStringLiteral(", ") + cur, 10, 1000,
                 A::Centre, QStringLiteral("sum")},
                {sum, 11, 1000, A::Centre, QStringLiteral("summ")},
                {QStringLiteral("Жиры, г"), 12, 500, A::Centre, QStringLiteral("fatt")},
                {QStringLiteral("Белки, г"), 12, 500, A::Centre, QStringLiteral("proteinn")},
                {QStringLiteral("Углеводы, г"), 10, 500, A::Centre, QStringLiteral("carbohydd")},
                {QStringLiteral("Калорийность, ккал"), 10, 500, A::Centre, QStringLiteral("caloriess")},
                {QStringLiteral("В1, мг"), 12, 500, A::Centre, QStringLiteral("b11")},
                {QStringLiteral("В2, мг"), 12, 500, A::Centre, QStringLiteral("b22")},
                {QStringLiteral("С, мг"), 12, 500, A::Centre, QStringLiteral("ccc")},
                {QStringLiteral("Са, мг"), 12, 500, A::Centre, QStringLiteral("caa")},
                {QStringLiteral("Fe, мг"), 12, 500, A::Centre, QStringLiteral("fee")},
                {QStringLiteral("id1"), 0, 0, A::Left, QStringLiteral("te_id")},
                {id, 0, 0, A::Left, QStringLiteral("dmp_id")}};
    }
    case core::kind::Expense:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("summ")},
                {QStringLiteral("Тип довольствующихся"), 8, 1000, A::Left, QStringLiteral("tt")},
                {QStringLiteral("№ поставки"), 8, 800, A::Left, QStringLiteral("docum")},
                {storage, 8, 800, A::Right, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("s_id")},
                {id, 0, 0, A::Left, QStringLiteral("ed_id")},
                {id, 0, 0, A::Left, QStringLiteral("ex_id")}};
    case core::kind::Receipts:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 12, 800, A::Right, QStringLiteral("quantity")},
                {unit, 12, 500, A::Left, QStringLiteral("ename")},
                {price, 12, 500, A::Right, QStringLiteral("cost")},
                {QStringLiteral("Температура хранения, °C"), 8, 500, A::Right, QStringLiteral("temphr")},
                {QStringLiteral("Срок реализации"), 8, 1000, A::Centre, QStringLiteral("date_realization1")},
                {QStringLiteral("Дата выработки"), 8, 500, A::Left, QStringLiteral("date_izg")},
                {QStringLiteral("Изготовитель"), 8, 500, A::Left, QStringLiteral("izg")},
                {QStringLiteral("Номер документа, подтверждающего безопасность"), 8, 500, A::Left,
                 QStringLiteral("nom_sert")},
                {sum, 8, 2000, A::Right, QStringLiteral("sum")},
                {QStringLiteral("Сумма с НДС, ") + cur, 8, 1000, A::Right, QStringLiteral("sum_NDS")},
                {storage, 10, 1000, A::Left, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("r_id")},
                {id, 0, 0, A::Left, QStringLiteral("s_id")}};
    case core::kind::WriteOffs:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("summ")},
                {QStringLiteral("Причина"), 8, 1000, A::Left, QStringLiteral("why")},
                {storage, 8, 1000, A::Right, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("sp_id")},
                {id, 0, 0, A::Left, QStringLiteral("spp_id")}};
    case core::kind::Orders:
        return {blank,
                {product, 8, 2000, A::Left, QStringLiteral("pname")},
                {quantity, 8, 800, A::Centre, QStringLiteral("quantity")},
                {unit, 8, 500, A::Left, QStringLiteral("ename")},
                {price, 8, 1000, A::Right, QStringLiteral("cost")},
                {sum, 8, 1000, A::Right, QStringLiteral("sum")},
                {storage, 8, 800, A::Left, QStringLiteral("name")},
                {id, 0, 0, A::Left, QStringLiteral("o_id")},
                {id, 0, 0, A::Left, QStringLiteral("op_id")}};
    default:
        return {};
    }
}

int columnWidth(const ListColumn &column, int listWidth)
{
    const int width = column.divisor > 0 ? int(std::lround(double(listWidth) / column.divisor)) : 0;
    return column.minimum > width ? column.minimum : width;
}

QString mainCurrency(dao::Database &db)
{
    return core::LookupValue(db, QStringLiteral("select * from valuta where status=-1"), QStringLiteral("shnamev"))
        .toString();
}

}  // namespace warehouse
