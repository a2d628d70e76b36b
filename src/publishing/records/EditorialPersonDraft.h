#pragma once

#include "publishing/records/EditorialDeskRecords.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJSON.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

// A person typed by hand in an editorial form.
struct EditorialManualDraft
{
    QString name;
    QString city;                    // as shown or typed; empty when none
    std::optional<QString> citySlug; // a listed city's slug; absent for a typed city
    QString instagram;               // "@handle" as shown, or as typed
    QStringList disciplines;         // talent types' wire values
    QString issueDiscipline;         // the entry's discipline on the issue

    // Prefilled from a desk entry's identity, or blank with the given name.
    static EditorialManualDraft make(const std::optional<EditorialEntry> &entry = std::nullopt,
                                     const QString &name = QString());

    // The identity value of an operation for a person typed by hand.
    EditorialJSON identityPayload() const;
    // Whether the draft may be sent, judged against the form's baseline.
    bool isValid(const EditorialManualDraft &baseline) const;

    friend bool operator==(const EditorialManualDraft &, const EditorialManualDraft &) = default;
};

// The state of a person picker.
struct EditorialPersonDraft
{
    EditorialManualDraft manual;
    std::optional<EditorialIdentity> selected; // submitted instead of `manual`
    QString missingDirectoryDiscipline;        // a talent type's wire value, or empty

    bool canSubmit() const;

    friend bool operator==(const EditorialPersonDraft &, const EditorialPersonDraft &) = default;
};

} // namespace orvo
