#pragma once
// The vitamins and minerals that take part in the calculations (`vitamin`.
// `ispCard`), their standard sets, and the vitamin column texts of the list
// layouts and the field descriptors. Vitamins always come in one order: by id.

#include <QtCore/QString>

#include <vector>

namespace dao { class Database; }

namespace costing {

struct Vitamin {
    int id = 0;
    QString shname;
    QString vname;
};

// The vitamins marked for calculation (or all of them), by id.
std::vector<Vitamin> calculatedVitamins(dao::Database &db, bool allVitamins = false);

// Marks exactly the standard set of the legal-act edition: 1 vitamin C; 0 ten
// members; any other value thirteen. A missing member is added with its
// standard name; the standard vname and shname are written. One transaction.
void SetCalculatedVitamins(dao::Database &db, int edition);

// List-column form: one "/"-joined item per vitamin in each text.
struct VitaminListColumns {
    QString captions;       // shname + ", мг"
    QString widthDivisors;  // 20
    QString minWidths;      // 500 wide, else 150
    QString alignments;     // 2, centre
    QString fieldNames;     // "$" + shname
    QString sortKinds;      // 1, number
};

// Field-descriptor form for the editors.
struct VitaminFieldDescriptors {
    QString captions;      // shname
    QString widthUnits;    // 1
    QString controlKinds;  // 0
    QString columns;       // "$" + shname
    QString maxLengths;    // 0
    QString required;      // 0
    QString readOnly;      // 0
    QString numberKinds;   // 2
};

VitaminListColumns buildVitaminListColumns(dao::Database &db, bool wide, bool allVitamins);
VitaminFieldDescriptors buildVitaminFieldDescriptors(dao::Database &db, bool allVitamins);

// The program-wide texts: each form is kept apart, so building one never
// disturbs the other.
struct VitaminColumnTexts {
    VitaminListColumns list;
    VitaminFieldDescriptors fields;
};
VitaminColumnTexts &VitaminColumns();
// Refills the texts of one form.
void BuildVitaminColumns(dao::Database &db, bool asFieldDescriptors, bool wide, bool allVitamins);

// On the program's open database (nothing without one).
void SetCalculatedVitamins(int edition);
void BuildVitaminColumns(bool asFieldDescriptors, bool wide, bool allVitamins);

}  // namespace costing
