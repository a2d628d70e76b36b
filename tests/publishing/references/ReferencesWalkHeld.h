// What the stand-in holds for the references walk's Story (ReferencesWalkStore.h
// judges by it) and the colleague's folder changes, made straight into it.
#pragma once

#include "localbackend/assets/AssetFilesStandIn.h"
#include "support/SeededWalk.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QUuid>

#include <memory>

namespace orvo::test::references_walk {

class ReferencesHeld
{
public:
    ReferencesHeld(std::shared_ptr<localbackend::AssetFilesStandIn> assets, QString story)
        : m_assets(std::move(assets))
        , m_story(std::move(story))
    {
    }

    QJsonArray rows(const char *key) const { return m_assets->stories.value(m_story).value(QLatin1String(key)).toArray(); }
    bool folderNamed(const QString &name) const
    {
        // The colleague's folder made under the name an operator's create
        // sent is no receipt of that create.
        for (const QJsonValue &folder : rows("folders")) {
            const QString id = folder.toObject().value("id").toString();
            if (folder.toObject().value("name").toString() == name.trimmed()
                && m_colleagueFolders.value(id) != name.trimmed())
                return true;
        }
        return false;
    }
    bool folderHeld(const QUuid &id) const
    {
        for (const QJsonValue &folder : rows("folders")) {
            if (QUuid(folder.toObject().value("id").toString()) == id)
                return true;
        }
        return false;
    }
    QJsonObject referenceRow(const QUuid &id) const
    {
        for (const QJsonValue &reference : rows("references")) {
            if (QUuid(reference.toObject().value("id").toString()) == id)
                return reference.toObject();
        }
        return {};
    }

    // The colleague's new folder, or a rename of one of them (a new folder
    // while there is none): true when it renamed. `step` tags the name.
    bool colleagueFolder(WalkRandom &random, bool rename, int step, const std::optional<QString> &equalName = std::nullopt)
    {
        QJsonObject record = m_assets->stories.value(m_story);
        QJsonArray folders = record.value("folders").toArray();
        const QString name = equalName.value_or(QStringLiteral("C%1 ").arg(step) + walk_values::name(random, 60).trimmed());
        const bool renamed = rename && !folders.isEmpty();
        // The service keeps a name to one folder: the colleague's equal one
        // is made only while the name is free.
        for (const QJsonValue &folder : folders) {
            if (equalName && folder.toObject().value("name").toString().compare(equalName->trimmed(), Qt::CaseInsensitive) == 0)
                return false;
        }
        if (renamed) {
            const int at = random.below(int(folders.size()));
            QJsonObject folder = folders.at(at).toObject();
            folder.insert("name", name.trimmed());
            folder.insert("revision", folder.value("revision").toInteger() + 1);
            folders.replace(at, folder);
        } else {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            folders.append(QJsonObject{{"id", id}, {"name", name.trimmed()}, {"revision", 1}});
            if (equalName)
                m_colleagueFolders.insert(id, name.trimmed());
        }
        record.insert("folders", folders);
        m_assets->stories.insert(m_story, record);
        return renamed;
    }

    // The colleague deletes a folder: the one `named` (an id), else one drawn.
    bool colleagueDeletes(WalkRandom &random, const QString &named)
    {
        QJsonObject record = m_assets->stories.value(m_story);
        QJsonArray folders = record.value("folders").toArray();
        if (folders.isEmpty())
            return false;
        int at = random.below(int(folders.size()));
        for (int i = 0; i < folders.size(); ++i) {
            if (!named.isEmpty() && QUuid(folders.at(i).toObject().value("id").toString()) == QUuid(named))
                at = i;
        }
        const QString id = folders.at(at).toObject().value("id").toString();
        folders.removeAt(at);
        // Its references go back to the main collection.
        QJsonArray references = record.value("references").toArray();
        for (int i = 0; i < references.size(); ++i) {
            QJsonObject reference = references.at(i).toObject();
            if (QUuid(reference.value("folder_id").toString()) == QUuid(id)) {
                reference.remove("folder_id");
                reference.insert("revision", reference.value("revision").toInteger() + 1);
                references.replace(i, reference);
            }
        }
        record.insert("folders", folders);
        record.insert("references", references);
        m_assets->stories.insert(m_story, record);
        return true;
    }

private:
    std::shared_ptr<localbackend::AssetFilesStandIn> m_assets;
    QString m_story;
    QHash<QString, QString> m_colleagueFolders; // id: the name it was made under

};

} // namespace orvo::test::references_walk
