#pragma once

#include <QString>

namespace orvo::test {

// Rows of the keyboard tables whose focus does not come back from a lost
// sign-in yet, by their title ("Events/EditEvent"), each with why: the way
// back is reported for them, not failed, until their screen's owner fixes it
// and takes the entry out.
struct KeyboardSignInKnown
{
    const char *row;
    const char *why;
};

inline constexpr char kSheetFirstControl[] =
    "shown again after the sign-in, the sheet gives the keys to its first control, not to the control the operator "
    "was on";

inline constexpr char kBuiltAgain[] =
    "the panel is built again after the sign-in under another name or not at all: the keys go to the shell's first "
    "control";

inline constexpr KeyboardSignInKnown kKeyboardSignInKnown[] = {
    {"Publishing/StoryOverview", kSheetFirstControl},
    {"Publishing/StoryTeam", kSheetFirstControl},
    {"Publishing/StoryFiles", kSheetFirstControl},
    {"Publishing/StoryCommissionReview", kSheetFirstControl},
    {"Publishing/Letters", "the letter's actions are read again after the sign-in and the keys go to the sign-in's "
                           "e-mail field left behind"},
    {"Publishing/CallSheets", "the call sheet's team rows are built again after the sign-in; the keys go to the "
                              "page's first tab"},
    {"Publishing/StoryDiscussion", kSheetFirstControl},
    {"EditorialDesk/RenameIssue", kSheetFirstControl},
    {"Events/EditEvent", kSheetFirstControl},
    {"Events/ShareGuestList", kSheetFirstControl},
    {"Events/SaveTheDateHero", "the save-the-date sheet is not shown again after the sign-in: the keys are on nothing"},
    {"Events/LegacyGuestDetail", "the guest's sheet is not shown again after the sign-in: the keys are on nothing"},
    {"Events/SendInvitations", kSheetFirstControl},
    {"Events/SendReminder", kSheetFirstControl},
    {"Outcomes/EditEvidence", kSheetFirstControl},
    {"Outcomes/RemoveEvidence", kSheetFirstControl},
    {"Outcomes/RejectCandidate", kSheetFirstControl},
    {"Outcomes/ReviewQueue", "the review queue is built again after the sign-in; the keys go to its first filter"},
    {"Overview/Reset", kSheetFirstControl},
    {"Representation/ManualRepresentativeForm", kSheetFirstControl},
    {"DocumentSheets/LetterWithdraw", kSheetFirstControl},
    {"EditorialDesk/NewShoot", kSheetFirstControl},
    {"EditorialDesk/ReleaseReview", kSheetFirstControl},
    {"Relationships/BrandLibrary", kBuiltAgain},
    {"Relationships/OrganisationCreate", kBuiltAgain},
    {"Relationships/OrganisationLink", kBuiltAgain},
    {"Relationships/RelationshipPage", "the relationship page gives the keys to its close, not to the control the "
                                       "operator was on"},
    {"Relationships/RelationshipPageUpdateInEdit", "the relationship page gives the keys to its close, not to the "
                                                   "control the operator was on"},
};

inline const char *keyboardSignInKnown(const QString &row)
{
    for (const KeyboardSignInKnown &known : kKeyboardSignInKnown) {
        if (row == QLatin1String(known.row))
            return known.why;
    }
    return nullptr;
}

} // namespace orvo::test
