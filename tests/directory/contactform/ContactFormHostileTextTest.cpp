// A workspace contact's edit sheet with the world's text in every field it
// holds: names, role, organisation, places, phone, notes, artist name and
// pronouns. The sheet keeps to its size, its fields read from their texts'
// start, and its controls stay in view.
#include "directory/contactform/ContactFormTestSupport.h"

#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonObject>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class ContactFormHostileTextTest : public ContactFormTest
{
};

TEST_F(ContactFormHostileTextTest, TheEditSheetHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "DirectoryContactForm";
    // The sheet's own fixed size, whatever the window.
    row.smallest = QSize(600, 824);
    row.standard = QSize(600, 824);
    std::shared_ptr<LegacyContactFormModel> model;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        int field = 0;
        QJsonObject extra;
        for (const char *column : {"first_name", "last_name", "display_name", "role_title", "organization", "city",
                                   "country", "phone", "notes", "artist_name", "pronouns", "address_line_1", "website"})
            extra.insert(QLatin1String(column), hostileText(set, field++));
        model = form(LegacyContactFormMode::edit(storedContact(extra)));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new LegacyContactFormView(model, nullptr, &window);
        layout->addWidget(view);
        if (!dietaryReady(model->dietary()))
            return nullptr;
        return view;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
