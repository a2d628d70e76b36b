#pragma once

#include "appstate/TenantContext.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class AppState;
class EditorialClient;
class StoryDocumentCallSheets;
class StoryDocumentShoots;
class StoryDocumentPublishingLetters;
class StoryDocumentState;
class PublishingState;

// The document stores of one open Story sheet: the story document store
// over a letter store and call sheets of its own, and the Story's shoots as
// its documents section reads them. The sheet's opener makes it beside the
// sheet, and it goes with the sheet.
class StoryDocumentStores final : public QObject
{
public:
    // `gate`: the session the stores follow and whose keychain protects the
    // input; it outlives this. `context`: the workspace the Story sheet shows
    // documents for. `shoots`: the Story's shoots (the sheet's shoot store),
    // which outlive this.
    StoryDocumentStores(std::shared_ptr<EditorialClient> client, AppState &gate,
                        std::function<std::optional<TenantContext>()> context, StoryDocumentShoots &shoots,
                        QObject *parent = nullptr);
    ~StoryDocumentStores() override;

    StoryDocumentState &state() const { return *m_state; }
    StoryDocumentShoots &shoots() const { return m_shoots; }
    // The letterhead sheet the documents host shows over this Story's letter
    // store, in the workspace the sheet shows documents for.
    void setLetterheadSheet(std::function<QWidget *(PublishingState &, const TenantContext &, QWidget *)> make,
                            std::function<std::optional<TenantContext>()> context);

private:
    // The composers and the shoots outlive the store that uses them.
    std::unique_ptr<StoryDocumentPublishingLetters> m_letters;
    std::unique_ptr<StoryDocumentCallSheets> m_sheets;
    StoryDocumentShoots &m_shoots;
    std::unique_ptr<StoryDocumentState> m_state;
};

} // namespace orvo
