#pragma once

#include "appstate/TenantContext.h"

#include <QObject>
#include <QPointer>

#include <functional>

#include <optional>

class QWidget;

namespace orvo {

class DirectoryScreenState;
class SheetHost;
class DirectoryState;
class TovelImageCache;

// Presents the Directory's contact sheets from the screen state's requests:
// the edit sheet while a contact is being edited, the link-to-member sheet
// and the member-record sheet while their flags are up, and a record page's
// add-to-group sheet while a person is being grouped. Each goes through
// the session gate; closing one writes back (no contact, or false).
class DirectoryContactEditors final : public QObject
{
    Q_OBJECT

public:
    DirectoryContactEditors(DirectoryState &state, std::optional<TenantContext> context, QWidget *host,
                            std::function<TovelImageCache *()> images = {});
    ~DirectoryContactEditors() override;

    SheetHost *editSheet() const { return m_edit; }
    SheetHost *linkSheet() const { return m_link; }
    SheetHost *enrichSheet() const { return m_enrich; }
    SheetHost *groupSheet() const { return m_group; }
    const std::optional<TenantContext> &context() const noexcept { return m_context; }

private:
    void sync();

    QPointer<DirectoryState> m_state;
    DirectoryScreenState &m_screen;
    std::optional<TenantContext> m_context;
    std::function<TovelImageCache *()> m_images;
    SheetHost *m_edit = nullptr;
    SheetHost *m_link = nullptr;
    SheetHost *m_enrich = nullptr;
    SheetHost *m_group = nullptr;
};

} // namespace orvo
