#include "obs/obs_client.h"

#include "obs/obs_errors.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

QStringList names_in(const QJsonObject& response, const QString& list_key, const QString& name_key) {
    QStringList names;
    for (const QJsonValue& entry : response.value(list_key).toArray()) {
        const QString name = entry.toObject().value(name_key).toString();
        if (!name.isEmpty()) names.append(name);
    }
    return names;
}

}  // namespace

QStringList ObsClient::get_scenes() {
    return names_in(call(u"GetSceneList"_s), u"scenes"_s, u"sceneName"_s);
}

QStringList ObsClient::get_inputs() {
    return names_in(call(u"GetInputList"_s), u"inputs"_s, u"inputName"_s);
}

QList<ObsSceneItem> ObsClient::get_scene_items(const QString& scene_name) {
    const QJsonObject response = call(u"GetSceneItemList"_s, {{u"sceneName"_s, scene_name}});
    QList<ObsSceneItem> items;
    for (const QJsonValue& entry : response.value(u"sceneItems"_s).toArray()) {
        const QJsonObject item = entry.toObject();
        const QString name = item.value(u"sourceName"_s).toString();
        const QJsonValue id = item.value(u"sceneItemId"_s);
        if (name.isEmpty() || !id.isDouble()) continue;
        items.append({name, id.toInteger()});
    }
    return items;
}

void ObsClient::toggle_stream() {
    call(u"ToggleStream"_s);
}

void ObsClient::toggle_record() {
    call(u"ToggleRecord"_s);
}

void ObsClient::toggle_record_pause() {
    call(u"ToggleRecordPause"_s);
}

void ObsClient::switch_scene(const QString& scene_name) {
    call(u"SetCurrentProgramScene"_s, {{u"sceneName"_s, scene_name}});
}

void ObsClient::toggle_input_mute(const QString& input_name) {
    call(u"ToggleInputMute"_s, {{u"inputName"_s, input_name}});
}

void ObsClient::toggle_source_visibility(const QString& scene_name, const QString& source_name) {
    std::optional<qint64> item_id;
    for (const ObsSceneItem& item : get_scene_items(scene_name)) {
        if (item.source_name == source_name) {
            item_id = item.scene_item_id;
            break;
        }
    }
    if (!item_id) throw ObsObjectNotFoundError(u"Fonte nao encontrada"_s, std::nullopt);
    const QJsonObject target{{u"sceneName"_s, scene_name}, {u"sceneItemId"_s, *item_id}};
    const bool enabled = call(u"GetSceneItemEnabled"_s, target).value(u"sceneItemEnabled"_s).toBool(false);
    QJsonObject change = target;
    change.insert(u"sceneItemEnabled"_s, !enabled);
    call(u"SetSceneItemEnabled"_s, change);
}

ObsClientFactory obs_client_factory_or_default(ObsClientFactory factory) {
    if (factory) return factory;
    return [](const ObsClientOptions& options) { return make_obs_client(options); };
}

}  // namespace nuvero::obs
