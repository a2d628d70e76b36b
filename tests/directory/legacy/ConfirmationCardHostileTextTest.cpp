// The Directory's confirmation card with the world's text in what it quotes
// of the record: a legacy contact's name in the delete's question and its
// address in the invitation's, built by the contact page from its record.
#include "LegacyPageTestSupport.h"

#include "directory/views/legacy/LegacyContactSections.h"
#include "support/HostileTextTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ConfirmationCardHostileTextTest : public LegacyContactPageTest
{
};

TEST_F(ConfirmationCardHostileTextTest, TheCardHoldsTheWorldsText)
{
    for (const LegacyConfirmSheet which : {LegacyConfirmSheet::deleteContact, LegacyConfirmSheet::issue}) {
        const std::string name = "DirectoryConfirmation_" + rawValue(which).toStdString();
        SCOPED_TRACE(name);
        // The card's own width, in the smallest window's height and the default's.
        const HostileTextRow row = hostileRow(
            name.c_str(), QSize(420, 520), QSize(420, 640), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                HostileFields fields(set);
                const QString contactName = fields.next();
                // An address's local part holds the sample too, as typed.
                const QUuid id = addContact(contactName, fields.next() + QStringLiteral("@example.org"));
                refreshBook();
                LegacyContactDetailView &page = open(id);
                if (!page.model()->store() || !page.model()->store()->legacyContactDetail())
                    return nullptr;
                return hostileFill(window, legacyConfirmationSheet(*page.model(), which, &window));
            });
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
