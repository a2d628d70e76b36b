#pragma once

#include "relationships/RelationshipRecords.h"
#include "relationships/brands/OwnRelationshipWrite.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class TovelRelationshipState;

// The form that creates one organisation (a brand or a creative agency) or
// edits one: name, website and Instagram. It never calls the backend: its
// save hands one payload to the store and it finishes when the store
// completes that operation, with the saved organisation's id. Every way of
// leaving goes through requestClose(), which asks first when something was
// changed and does nothing while the store is busy.
class TovelBrandEditor final : public QObject
{
    Q_OBJECT

public:
    TovelBrandEditor(TovelRelationshipState &state, std::optional<TovelBrand> brand, TovelOrganisationKind kind,
                     bool standalone, std::function<void(QUuid)> complete, std::function<void()> cancel,
                     QObject *parent = nullptr);

    TovelRelationshipState &state() const;
    const std::optional<TovelBrand> &brand() const noexcept { return m_brand; }
    TovelOrganisationKind kind() const noexcept { return m_kind; }
    bool standalone() const noexcept { return m_standalone; }

    // "agency" or "brand".
    QString noun() const;
    QString title() const;
    QString action() const;
    QString namePlaceholder() const;
    QString saveCaption() const;
    QString discardTitle() const;
    static QString instagramHint();

    // First appearance: the stored values and the snapshot (once).
    void initialise();
    bool initialised() const noexcept { return m_initialised; }

    const QString &name() const noexcept { return m_name; }
    const QString &website() const noexcept { return m_website; }
    const QString &instagram() const noexcept { return m_instagram; }
    void setName(QString text);
    void setWebsite(QString text);
    void setInstagram(QString text);

    bool hasChanges() const;
    bool instagramAcceptable() const;
    bool canSave() const;
    // The payload save() sends.
    EditorialJSON::Object payload() const;
    QCoro::Task<void> save();
    bool attempted() const noexcept { return m_write.attempted(); }

    void requestClose();
    bool discarding() const noexcept { return m_discard; }
    // The discard question's answer: confirm leaves (unless the store is busy).
    void answerDiscard(bool discard);

signals:
    void changed();

private:
    void storeChanged();

    QPointer<TovelRelationshipState> m_state;
    std::optional<TovelBrand> m_brand;
    TovelOrganisationKind m_kind;
    bool m_standalone;
    std::function<void(QUuid)> m_complete;
    std::function<void()> m_cancel;
    QString m_name;
    QString m_website;
    QString m_instagram;
    QStringList m_original;
    std::optional<qint64> m_expectedRevision;
    bool m_initialised = false;
    bool m_discard = false;
    OwnRelationshipWrite m_write;
};

} // namespace orvo
