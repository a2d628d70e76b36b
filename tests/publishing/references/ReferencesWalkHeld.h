// What the stand-in holds for the references walk's Story (ReferencesWalkStore.h
// judges by it) and the colleague's folder changes, made straight into it.
#pragma once

#include "localbackend/assets/AssetFilesStandIn.h"
#include "support/SeededWalk.h"

#include <QJsonArray>
#include <QJsonObject>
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
        for (const QJsonValue &folder : rows("folders")) {
            if (folder.toObject().value("name").toString() == name.trimmed())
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
    bool colleagueFolder(WalkRandom &random, bool rename, int step)
    {
        QJsonObject record = m_assets->stories.value(m_story);
        QJsonArray folders = record.value("folders").toArray();
        const QString name = QStringLiteral("C%1 ").arg(step) + walk_values::name(random, 60).trimmed();
        const bool renamed = rename && !folders.isEmpty();
        if (renamed) {
            const int at = random.below(int(folders.size()));
            QJsonObject folder = folders.at(at).toObject();
            folder.insert("name", name.trimmed());
            folder.insert("revision", folder.value("revision").toInteger() + 1);
            folders.replace(at, folder);
        } else {
            folders.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"name", name.trimmed()}, {"revision", 1}});
        }
        record.insert("folders", folders);
        m_assets->stories.insert(m_story, record);
        return renamed;
    }

private:
    std::shared_ptr<localbackend::AssetFilesStandIn> m_assets;
    QString m_story;
};

} // namespace orvo::test::references_walk
