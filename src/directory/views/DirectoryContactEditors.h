#pragma once

#include "appstate/TenantContext.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <optional>

class QWidget;

namespace orvo {

class DirectoryScreenState;
class DirectorySheet;
class DirectoryState;
class TovelImageCache;

// Presents the Directory's contact sheets from the screen state's requests:
// the edit sheet while a contact is being edited, the link-to-member sheet
// and the member-record sheet while their flags are up. Each goes through
// the session gate; closing one writes back (no contact, or false).
class DirectoryContactEditors final : public QObject
{
    Q_OBJECT

public:
    DirectoryContactEditors(DirectoryState &state, std::optional<TenantContext> context, QWidget *host,
                            std::function<TovelImageCache *()> images = {});
    ~DirectoryContactEditors() override;

    DirectorySheet *editSheet() const { return m_edit; }
    DirectorySheet *linkSheet() const { return m_link; }
    DirectorySheet *enrichSheet() const { return m_enrich; }
    const std::optional<TenantContext> &context() const noexcept { return m_context; }

private:
    void sync();

    QPointer<DirectoryState> m_state;
    DirectoryScreenState &m_screen;
    std::optional<TenantContext> m_context;
    std::function<TovelImageCache *()> m_images;
    DirectorySheet *m_edit = nullptr;
    DirectorySheet *m_link = nullptr;
    DirectorySheet *m_enrich = nullptr;
};

} // namespace orvo
