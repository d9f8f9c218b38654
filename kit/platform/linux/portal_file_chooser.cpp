// The desktop's file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser) on the session bus.
//
// libdbus, the bus's own C library, rather than GDBus: SDL already brings it into the process, and
// one call and one signal need no GLib main loop or its threads. The connection is private to
// the chooser's thread, so nothing here ever waits on the frame's thread or it on us.
#include "kit/platform/linux/portal_file_chooser.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "kit/kit.h"
#include "kit/platform/linux/file_uri.h"
#include "kit/platform/picture_kinds.h"

namespace kit {
namespace {

// Asks the desktop portal for a file chooser over a private D-Bus connection and turns its reply
// into a ChooserAnswer. Look opens and registers the connection and tells whether a portal runs or
// can be started; Choose calls it again when the connection is missing or lost. A request has two
// stages: the OpenFile call returns just a handle, and the player's pick comes later as a Response
// signal on that handle's path. Choose therefore subscribes before it calls, then polls for the
// signal while watching `stopping`. Failed lets another chooser be tried, while Cancelled ends the
// matter.
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// A portal started on demand may take seconds to answer its first call.
constexpr int kCallTimeoutMs = 30000;
// How often a wait for the player's answer looks at `stopping`.
constexpr int kPollMs = 100;

void Trace(const std::string& text) { KitDebugLog(("chooser: " + text + "\n").c_str()); }

// Holds a DBusError from its initialisation to its release. The overloaded & lets `&error` go
// straight to libdbus calls, which expect an error that is not already set; one object can
// therefore serve several calls as long as the earlier ones succeeded.
class Error {
public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* operator&() { return &error_; }
    bool Set() const { return dbus_error_is_set(&error_); }
    std::string Text() const { return std::string(error_.name ? error_.name : "") + ": " + (error_.message ? error_.message : ""); }

private:
    DBusError error_;
};

// A message reference, unreferenced at the end of its scope.
class Message {
public:
    // Takes over the caller's reference without adding one. Null is allowed, so the result of a
    // failed call can be wrapped first and tested afterwards.
    explicit Message(DBusMessage* message) : message_(message) {}
    ~Message()
    {
        if (message_) dbus_message_unref(message_);
    }
    // The source is left null, so the reference is released once.
    Message(Message&& other) noexcept : message_(std::exchange(other.message_, nullptr)) {}
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    Message& operator=(Message&&) = delete;
    DBusMessage* get() const { return message_; }
    explicit operator bool() const { return message_ != nullptr; }

private:
    DBusMessage* message_;
};

void AppendString(DBusMessageIter* into, int type, const std::string& text)
{
    // libdbus takes the address of the value, which for a string is the address of its char
    // pointer. The text is copied into the message, so `text` need not outlive the call.
    const char* value = text.c_str();
    dbus_message_iter_append_basic(into, type, &value);
}

// One filter, (sa(us)): its name and its globs (0) and media types (1).
void AppendFilter(DBusMessageIter* into, const std::string& name)
{
    // Each open container needs its own iterator, and they close from the inside out: entry,
    // rules, filter. The parent must not be appended to while a child is open.
    DBusMessageIter filter;
    DBusMessageIter rules;
    dbus_message_iter_open_container(into, DBUS_TYPE_STRUCT, nullptr, &filter);
    AppendString(&filter, DBUS_TYPE_STRING, name);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &rules);
    const auto rule = [&rules](dbus_uint32_t kind, const std::string& text) {
        DBusMessageIter entry;
        dbus_message_iter_open_container(&rules, DBUS_TYPE_STRUCT, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &kind);
        AppendString(&entry, DBUS_TYPE_STRING, text);
        dbus_message_iter_close_container(&rules, &entry);
    };
    for (const std::string& glob : PictureGlobs()) rule(0, glob);
    for (const std::string_view type : kPictureMediaTypes) rule(1, std::string(type));
    dbus_message_iter_close_container(&filter, &rules);
    dbus_message_iter_close_container(into, &filter);
}

// One entry of the options, {sv}; `value` appends the variant's contents of `signature`.
template <typename Value>
void AppendOption(DBusMessageIter* options, const char* key, const char* signature, Value value)
{
    // The nesting is fixed by the type {sv}: a dictionary entry holds the key, then a variant
    // whose contents must match `signature` exactly.
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    value(&variant);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(options, &entry);
}

void AppendBool(DBusMessageIter* into, bool on)
{
    // D-Bus booleans are 32 bits wide in memory, so a C++ bool's address cannot be passed in their
    // place.
    const dbus_bool_t value = on ? TRUE : FALSE;
    dbus_message_iter_append_basic(into, DBUS_TYPE_BOOLEAN, &value);
}

// OpenFile(s parent_window, s title, a{sv} options).
Message OpenFileCall(const ChooserAsk& ask, const std::string& token)
{
    Message call(dbus_message_new_method_call(kPortal, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile"));
    if (!call) return call;
    char parent[32] = "";
    // Window 0x3a00007 becomes "x11:3a00007"; with no window the parent stays empty. Sixteen hex
    // digits, the prefix and the final zero need 21 of the 32 bytes.
    if (ask.window != 0) std::snprintf(parent, sizeof parent, "x11:%lx", ask.window);
    DBusMessageIter args;
    DBusMessageIter options;
    dbus_message_iter_init_append(call.get(), &args);
    AppendString(&args, DBUS_TYPE_STRING, parent);
    AppendString(&args, DBUS_TYPE_STRING, ask.title);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
    // The portal builds the request's path from this token, so it must be the one given to
    // RequestPath.
    AppendOption(&options, "handle_token", "s", [&](DBusMessageIter* v) { AppendString(v, DBUS_TYPE_STRING, token); });
    AppendOption(&options, "modal", "b", [](DBusMessageIter* v) { AppendBool(v, true); });
    AppendOption(&options, "multiple", "b", [](DBusMessageIter* v) { AppendBool(v, false); });
    AppendOption(&options, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
        DBusMessageIter filters;
        dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
        AppendFilter(&filters, ask.filterName);
        dbus_message_iter_close_container(v, &filters);
    });
    // Written by the same function as the entry in "filters", so the preselected filter equals the
    // one on offer.
    AppendOption(&options, "current_filter", "(sa(us))", [&](DBusMessageIter* v) { AppendFilter(v, ask.filterName); });
    dbus_message_iter_close_container(&args, &options);
    return call;
}

// Where the portal puts the request before it answers the call: known ahead, so that a
// Response sent at once is not missed.
std::string RequestPath(DBusConnection* bus, const std::string& token)
{
    // For the unique name ":1.42" and the token "quorenta_1" the path ends in
    // "/request/1_42/quorenta_1": the colon goes and dots become underscores, as an object path
    // allows neither.
    std::string sender = dbus_bus_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string ResponseRule(const std::string& path)
{
    // Removing a match needs the same rule text that added it, which is why both are built here
    // from the path alone.
    return std::string("type='signal',sender='") + kPortal + "',interface='" + kRequest +
           "',member='Response',path='" + path + "'";
}

// The Response signal's (u response, a{sv} results) as an answer: the first of "uris".
ChooserAnswer ReadResponse(DBusMessage* signal)
{
    DBusMessageIter args;
    dbus_uint32_t response = 2;
    // A signal without a leading number is treated as a failure of the portal, not as the player's
    // choice.
    if (!dbus_message_iter_init(signal, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32) {
        return {};
    }
    dbus_message_iter_get_basic(&args, &response);
    if (response == 1) return {ChooserAnswer::Kind::Cancelled, {}};
    // 2: the portal ended it another way (no chooser behind it, among others).
    if (response != 0) return {};
    std::string uri;
    if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
        DBusMessageIter results;
        // Past the last entry the argument type is no longer a dictionary entry, which ends the
        // loop. Entries with another key or an unexpected type are passed over, since reading a
        // value as the wrong type is not allowed.
        for (dbus_message_iter_recurse(&args, &results); dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&results)) {
            DBusMessageIter entry;
            DBusMessageIter variant;
            DBusMessageIter uris;
            const char* key = nullptr;
            dbus_message_iter_recurse(&results, &entry);
            if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
            dbus_message_iter_get_basic(&entry, &key);
            if (std::strcmp(key, "uris") != 0 || !dbus_message_iter_next(&entry) ||
                dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT) {
                continue;
            }
            dbus_message_iter_recurse(&entry, &variant);
            if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
            dbus_message_iter_recurse(&variant, &uris);
            if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
            const char* first = nullptr;
            dbus_message_iter_get_basic(&uris, &first);
            // `first` points into the signal's own memory, so the text is copied while the signal
            // is held.
            uri = first;
        }
    }
    std::string path;
    // An answer without any "uris" arrives here as an empty text and fails as well. It counts as
    // Cancelled, so the player who has just used one chooser is not shown a second.
    if (!PathFromFileUri(uri, &path)) {
        Trace("the portal's answer is no local file: " + uri);
        return {ChooserAnswer::Kind::Cancelled, {}};
    }
    return {ChooserAnswer::Kind::Picked, path};
}

bool Activatable(DBusConnection* bus)
{
    // Asks the bus which services it can start on demand: a portal that is not running yet still
    // counts when its name is listed.
    Message call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListActivatableNames"));
    if (!call) return false;
    Error error;
    Message reply(dbus_connection_send_with_reply_and_block(bus, call.get(), kCallTimeoutMs, &error));
    if (!reply) return false;
    char** names = nullptr;
    int count = 0;
    if (!dbus_message_get_args(reply.get(), &error, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count, DBUS_TYPE_INVALID)) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < count; ++i) found = found || std::strcmp(names[i], kPortal) == 0;
    // libdbus allocated this array for us, and it takes its own call to free it with its strings.
    dbus_free_string_array(names);
    return found;
}

}  // namespace

std::string SessionBusAddress()
{
    // The variable wins when it is set and not empty; otherwise the usual socket in the runtime
    // folder is tried, provided it exists and is a socket. "" means that no bus was found.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return "";
    const std::string socket = std::string(runtime) + "/bus";
    struct stat about {};
    if (stat(socket.c_str(), &about) != 0 || !S_ISSOCK(about.st_mode)) return "";
    // Some characters have a meaning in a D-Bus address, so the path is escaped: a space becomes
    // "%20".
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (!escaped) return "";
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

PortalFileChooser::~PortalFileChooser() { Disconnect(); }

void PortalFileChooser::Disconnect()
{
    if (!bus_) return;
    // A private connection must be closed before its last reference goes. Setting the pointer to
    // null makes a second call do nothing and tells Choose to look again.
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
    bus_ = nullptr;
}

bool PortalFileChooser::Look()
{
    // Look may run again after a lost connection, and the old one has to be released before `bus_`
    // is overwritten.
    Disconnect();
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        Trace("no session bus");
        return false;
    }
    // The connection may be used from the chooser's thread while SDL uses its own elsewhere.
    dbus_threads_init_default();
    Error error;
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    if (!bus_) {
        Trace("the session bus does not answer: " + error.Text());
        return false;
    }
    // With this on, libdbus would end the whole process when the bus disconnects; with it off,
    // Choose notices the loss and returns.
    dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    // Registering gives the connection its unique name, which RequestPath reads, and must come
    // before other calls to the bus.
    if (!dbus_bus_register(bus_, &error)) {
        Trace("the session bus refused us: " + error.Text());
        Disconnect();
        return false;
    }
    const bool running = dbus_bus_name_has_owner(bus_, kPortal, &error);
    const bool there = running || Activatable(bus_);
    if (!there) Trace("no portal on the session bus");
    return there;
}

ChooserAnswer PortalFileChooser::Choose(const ChooserAsk& ask, const std::atomic<bool>& stopping)
{
    if ((!bus_ || !dbus_connection_get_is_connected(bus_)) && !Look()) return {};
    // The counter gives each request a path of its own, so a late Response to an earlier one does
    // not match.
    const std::string token = "quorenta_" + std::to_string(++requests_);
    std::string path = RequestPath(bus_, token);
    Error error;
    // Passing an error makes this wait for the bus's verdict, so the rule is in place before the
    // call goes out.
    dbus_bus_add_match(bus_, ResponseRule(path).c_str(), &error);
    if (error.Set()) {
        Trace("no answer could be waited for: " + error.Text());
        return {};
    }
    Message call = OpenFileCall(ask, token);
    if (!call) return {};
    // This waits for the request's handle, not for the player. `handle` then points into `reply`,
    // which must stay alive while it is used.
    Message reply(dbus_connection_send_with_reply_and_block(bus_, call.get(), kCallTimeoutMs, &error));
    const char* handle = nullptr;
    if (!reply || !dbus_message_get_args(reply.get(), &error, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID)) {
        Trace("the portal shows no file chooser: " + error.Text());
        dbus_bus_remove_match(bus_, ResponseRule(path).c_str(), nullptr);
        return {};
    }
    // Portals older than the handle token put the request elsewhere, named in the reply.
    if (path != handle) {
        dbus_bus_remove_match(bus_, ResponseRule(path).c_str(), nullptr);
        path = handle;
        dbus_bus_add_match(bus_, ResponseRule(path).c_str(), nullptr);
    }
    Trace("the portal's chooser is open");
    ChooserAnswer answer;
    bool answered = false;
    while (!answered && !stopping.load()) {
        // Waits up to kPollMs for traffic and queues what arrives. A Response that came in during
        // the blocking call above is already queued and is picked up after this wait.
        if (!dbus_connection_read_write(bus_, kPollMs) || !dbus_connection_get_is_connected(bus_)) {
            Trace("the session bus went away");
            Disconnect();
            // The answer is Failed, so the caller can still turn to a dialog program; the next
            // Choose connects anew.
            return {};
        }
        // The queue is emptied even after the answer is found, and messages meant for nothing here
        // are released with their wrapper.
        while (DBusMessage* next = dbus_connection_pop_message(bus_)) {
            const Message message(next);
            if (!answered && dbus_message_is_signal(next, kRequest, "Response") && dbus_message_has_path(next, path.c_str())) {
                answer = ReadResponse(next);
                answered = true;
            }
        }
    }
    if (!answered) {
        // The game is ending: the chooser goes with it.
        Message close(dbus_message_new_method_call(kPortal, path.c_str(), kRequest, "Close"));
        if (close) {
            dbus_connection_send(bus_, close.get(), nullptr);
            // Sending just queues the message; without the flush it could still be unsent when the
            // connection is closed.
            dbus_connection_flush(bus_);
        }
        answer = {ChooserAnswer::Kind::Cancelled, {}};
    }
    // `path` is by now the one the portal really used, so this removes the rule still in force.
    dbus_bus_remove_match(bus_, ResponseRule(path).c_str(), nullptr);
    return answer;
}

}  // namespace kit
