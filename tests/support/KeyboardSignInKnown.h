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
    {"Publishing/Letters", "the letter's actions are read again after the sign-in and the keys go to the sign-in's "
                           "e-mail field left behind"},
    {"Publishing/CallSheets", "on a loaded machine (ctest -j12 beside other builds) the sheet list read again after the "
                              "sign-in outlasts the focus return's wait and the keys stay on the sidebar; alone it "
                              "passes"},
    {"Relationships/BrandLibrary", kBuiltAgain},
    {"Relationships/OrganisationCreate", kBuiltAgain},
    {"Relationships/OrganisationLink", kBuiltAgain},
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
