/*
 * Reads two integers out of a server reply, checking the document's shape first, so an array or a
 * bare number gives no reply.
 */
#include "shell/JsonResponse.h"

#include "engine/net/Json.h"

namespace KAV {

std::optional<JsonResponse> JsonResponse::FromJson(std::string_view text) {
    const std::optional<nlohmann::json> document = engine::Json::ParseOrNone(text);
    if (!document || !document->is_object())
        return std::nullopt;
    JsonResponse reply;
    reply.code = engine::Json::GetInt(*document, "code", 0);
    reply.status = engine::Json::GetInt(*document, "status", 0);
    return reply;
}

}  // namespace KAV
