#pragma once

#include "appstate/TenantContext.h"
#include "directory/contactform/DirectoryCreationAdapter.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;
class TovelTalentDirectoryForm;

// The talent form's sheet: the Directory's create-and-link sheet under the
// form's adapter for a hand-typed person, or "This contact is unavailable."
// with a way out. The sheet itself is handed in (the person
// representation's, as the area list joins them).
class TovelTalentDirectoryFormView final : public QWidget
{
    Q_OBJECT

public:
    using CreateAndLinkSheet =
        std::function<QWidget *(const TenantContext &context, DirectoryCreationAdapter adapter, QWidget *parent)>;

    // The view owns neither the form nor the store.
    TovelTalentDirectoryFormView(TovelTalentDirectoryForm &form, TovelRelationshipState &state,
                                 CreateAndLinkSheet sheet, std::function<void()> close, QWidget *parent = nullptr);
    ~TovelTalentDirectoryFormView() override;

    // The create-and-link sheet, or none while the fallback shows.
    QWidget *sheet() const { return m_sheet; }
    QWidget *fallback() const { return m_fallback; }

private:
    void build();

    QPointer<TovelTalentDirectoryForm> m_form;
    QPointer<TovelRelationshipState> m_state;
    CreateAndLinkSheet m_makeSheet;
    std::function<void()> m_close;
    std::optional<QUuid> m_seenOperation;
    QWidget *m_sheet = nullptr;
    QWidget *m_fallback = nullptr;
};

} // namespace orvo
