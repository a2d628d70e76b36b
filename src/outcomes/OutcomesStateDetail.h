#pragma once

#include "outcomes/OutcomesState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

// What the Outcomes store's parts share: its console lines and the readings
// of write answers.
namespace orvo::outcomes_state_detail {

// One "[Outcomes] " line: the text, then the error's description when there is one.
void logLine(const QString &text, std::exception_ptr failure = nullptr);
QString describe(std::exception_ptr failure);

// A list answer's verdict from its first row: no row, or a row that says no,
// is not applied (`refusedText` when the row has no message); anything but
// a list of rows cannot be read, so it stays unclear.
std::optional<WriteOutcome> judgeFirstRow(const QJsonValue &answer, const QString &refusedText);
// The first row of a list answer; an empty object for none.
QJsonObject firstRow(const QJsonValue &answer);
// A Boolean answer: `false` is not applied; anything but a Boolean is unclear.
std::optional<WriteOutcome> judgeBoolean(const QJsonValue &answer, const QString &refusedText);

// Whether a record read back after an update's lost answer holds that
// update: `asSent` says its fields are as the update sent them, `stamp` is
// its "updated_at" now, `sentStamp` what the store held when the update went
// out. Records name no updater: an unmoved stamp means the record already
// held the values; a moved one may be a colleague's identical change, so it
// cannot tell (WriteCheckCannotTell).
bool updateFound(bool asSent, const std::optional<QString> &stamp, const std::optional<QString> &sentStamp);

// `now` as the wire writes points in time.
QString wireInstant(const QDateTime &instant);

} // namespace orvo::outcomes_state_detail
