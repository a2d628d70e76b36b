/*
 * Words a letter's delivery, state and dates for display, with an em dash where a date gives no
 * text.
 */
#include "publishing/letters/views/LetterTexts.h"

#include "design/time/DocumentDates.h"

namespace orvo {

namespace {
const QString kTextsDash = QStringLiteral("\u2014");
}

QString letterDeliveryText(const VerifyCredential &letter)
{
    // A recorded recipient replaces the bearer's address whenever it is set.
    QString recipient = letter.bearerEmail.value_or(QString()).trimmed();
    if (letter.deliveredTo)
        recipient = *letter.deliveredTo;
    // The delivery time alone decides whether a letter counts as sent; a recipient without it
    // still reads "Not sent".
    if (!letter.deliveredAt)
        return QStringLiteral("Not sent");
    const QString when = longTimestampText(letter.deliveredAt).value_or(kTextsDash);
    const QString sender = letter.deliveredFrom.value_or(QString()).trimmed();
    if (!sender.isEmpty())
        return QStringLiteral("Sent to ") + recipient + QStringLiteral(" from ") + sender + QStringLiteral(" on ") + when;
    return QStringLiteral("Sent to ") + recipient + QStringLiteral(" on ") + when;
}

QString letterStateText(CredentialPublicState state)
{
    return letterStateWord(state);
}

DocumentTone letterStateTone(CredentialPublicState state)
{
    // Without a default case the compiler can warn about a state added later; active leaves the
    // switch for the green below.
    switch (state) {
    case CredentialPublicState::expired:
        return DocumentTone::amber;
    case CredentialPublicState::revoked:
        return DocumentTone::red;
    case CredentialPublicState::active:
        break;
    }
    return DocumentTone::green;
}

QString letterDayText(const std::optional<QString> &day)
{
    return shortDateFormatter(day).value_or(kTextsDash);
}

} // namespace orvo
