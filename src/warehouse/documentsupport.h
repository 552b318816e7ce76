#pragma once
// What the parts of the document controller share (the opening, the header,
// the norm rules, the automatic write-off, the status machine): the
// questions and warnings they put to the user, the texts of a failed read or
// write, and the reading of header values.

#include "platform/dao/dao.h"
#include "platform/prompts.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

namespace warehouse::detail {

QString quoted(const QString &name);
prompts::Answer ask(const QString &text, prompts::Buttons buttons, prompts::Icon icon,
                    prompts::Answer defaultAnswer = prompts::Answer::Yes);
void exclaim(const QString &text);
// What the user sees when the document cannot be read: nothing is shown or
// decided on a read that failed.
QString readErrorText(const QString &error);
// What the user sees when a write failed (core::saveFailureText); `what`
// names the document ("документе", "норме").
QString saveErrorText(const QString &what, const dao::Error &e);
// Says saveErrorText (exclaim) unless the user was just told of it
// (a replaced file: dao::Error::alreadyTold).
void exclaimSaveError(const QString &what, const dao::Error &e);
// The current row by lower-case field names (the first of two equal names wins).
QVariantMap rowOf(const dao::Recordset &rs);
std::optional<QVariantMap> firstRow(dao::Database &db, const QString &sql, const dao::Params &params = {});
int intOf(const QVariant &v);
QDate dateOf(const QVariant &v);

}  // namespace warehouse::detail
