#pragma once

#include "directory/records/LegacyContact.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class LegacyContactFormModel;

// How another feature drives the form to create (or adopt) a contact within
// its own flow. The form never closes itself under an adapter: it ends with
// `complete` or `cancel`, and closing is the opener's business.
struct DirectoryCreationAdapter
{
    QString heading;
    QString saveLabel;
    QString existingLabel;
    QHash<QString, QString> prefill;
    bool canSave = true;
    bool hasPending = false;
    std::function<QCoro::Task<QUuid>(LegacyCreateParams)> create;
    std::function<QCoro::Task<QList<LegacyContactDuplicate>>(QString name, QString email, QString instagram)> duplicates;
    std::function<QCoro::Task<void>(QUuid)> useExisting;
    std::function<void()> cancel;
    std::function<void()> complete;
    // Why the opener may not save now (its own right, which may be read
    // again while the form is open): the save is off and says it. The form
    // hands `followRefusal` what to call when that may have changed.
    std::function<std::optional<QString>()> refusal;
    std::function<void(std::function<void()>)> followRefusal;
    // Views the opener places in the form: under the adapter's error line,
    // and in place of the Home City field (bound to the model's city and
    // country).
    std::function<QWidget *(QWidget *parent)> recovery;
    std::function<QWidget *(LegacyContactFormModel &model, QWidget *parent)> location;
};

} // namespace orvo
