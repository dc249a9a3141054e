/*
 * Reads, writes and clears Secret Service entries through libsecret's synchronous calls, all
 * matched by one static schema with two string attributes. Each call copies the address into
 * NUL-terminated strings and passes the attributes as a nullptr-ended list. Any GError becomes a
 * failure through takeMessage, which also frees it.
 */
#include "account/native/libsecret_store.hpp"

#include <libsecret/secret.h>

#include <string>

namespace tavrin {

namespace {

const SecretSchema* accountSchema() {
    // Static, so the pointer handed to every libsecret call stays valid for the program's life;
    // the attribute list ends at the entry with a null name.
    static const SecretSchema schema = {
        "com.corvane.account",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// The store's own words; the page passes them on unchanged.
std::string takeMessage(GError* error) {
    // Takes ownership of error: the message is copied before g_error_free. A null error, as when a
    // store call returns false without one, gets a generic text.
    std::string text = error && error->message ? error->message : "the secret store failed";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

Result<std::optional<std::string>> LibsecretStore::read(const SecretAddress& address) {
    using R = Result<std::optional<std::string>>;
    // The views in SecretAddress need not end in NUL, so they are copied before c_str is passed.
    const std::string service(address.service), account(address.account);
    GError* error = nullptr;
    // The binary forms keep a value whole even when it holds a NUL character.
    SecretValue* value = secret_password_lookup_binary_sync(accountSchema(), nullptr, &error, "service",
                                                            service.c_str(), "account", account.c_str(), nullptr);
    if (error) return R::failure(takeMessage(error));
    if (!value) return R::success(std::nullopt);
    gsize length = 0;
    // bytes belongs to value, so the text is copied first, with length keeping any NUL inside, and
    // only then is the reference dropped.
    const gchar* bytes = secret_value_get(value, &length);
    std::string text(bytes, length);
    secret_value_unref(value);
    return R::success(std::move(text));
}

Result<bool> LibsecretStore::write(const SecretAddress& address, std::string_view value) {
    const std::string service(address.service), account(address.account);
    const std::string label = "Corvane account (" + account + ")";
    SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    GError* error = nullptr;
    // Storing with the same two attributes replaces an existing entry rather than adding a second
    // one.
    const gboolean stored =
        secret_password_store_binary_sync(accountSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr,
                                          &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    secret_value_unref(secret);
    if (!stored || error) return Result<bool>::failure(takeMessage(error));
    return Result<bool>::success(true);
}

Result<bool> LibsecretStore::remove(const SecretAddress& address) {
    const std::string service(address.service), account(address.account);
    GError* error = nullptr;
    // False without an error means there was nothing to remove, which is what was asked for.
    secret_password_clear_sync(accountSchema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                               nullptr);
    if (error) return Result<bool>::failure(takeMessage(error));
    return Result<bool>::success(true);
}

}  // namespace tavrin
