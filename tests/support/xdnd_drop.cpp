// Test support: files dropped on an X11 window as a file manager drops them (the XDND protocol), Xlib loaded at run time.
#include "tests/support/xdnd_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The few Xlib calls a drag needs, from the library loaded for this drop alone.
struct Xlib {
    // Declared first because members are initialised in declaration order: the handle must exist
    // before the Get calls below look up their functions in it.
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    template <typename F>
    F Get(const char* name) const
    {
        // A failed dlopen gives null for each function. Passing a null handle to dlsym would
        // instead search the libraries already loaded, since glibc takes null as RTLD_DEFAULT.
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    ~Xlib()
    {
        // The function pointers point into the library, so none may be called after this. In
        // DropUriList the display is closed before this object goes out of scope.
        if (library) dlclose(library);
    }
    decltype(&XOpenDisplay) open = Get<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XCloseDisplay) close = Get<decltype(&XCloseDisplay)>("XCloseDisplay");
    decltype(&XInternAtom) atom = Get<decltype(&XInternAtom)>("XInternAtom");
    decltype(&XDefaultRootWindow) root = Get<decltype(&XDefaultRootWindow)>("XDefaultRootWindow");
    decltype(&XCreateSimpleWindow) create = Get<decltype(&XCreateSimpleWindow)>("XCreateSimpleWindow");
    decltype(&XDestroyWindow) destroy = Get<decltype(&XDestroyWindow)>("XDestroyWindow");
    decltype(&XSetSelectionOwner) own = Get<decltype(&XSetSelectionOwner)>("XSetSelectionOwner");
    decltype(&XSendEvent) send = Get<decltype(&XSendEvent)>("XSendEvent");
    decltype(&XChangeProperty) change = Get<decltype(&XChangeProperty)>("XChangeProperty");
    decltype(&XPending) pending = Get<decltype(&XPending)>("XPending");
    decltype(&XNextEvent) next = Get<decltype(&XNextEvent)>("XNextEvent");
    decltype(&XFlush) flush = Get<decltype(&XFlush)>("XFlush");
    decltype(&XTranslateCoordinates) translate = Get<decltype(&XTranslateCoordinates)>("XTranslateCoordinates");
    decltype(&XGetWindowAttributes) attributes = Get<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
    // Must hold before the first call through these pointers: one missing symbol is treated like a
    // library that did not load.
    bool Complete() const
    {
        return open && close && atom && root && create && destroy && own && send && change && pending && next && flush &&
               translate && attributes;
    }
};

}  // namespace

// Plays the source's half of the protocol on the calling thread: enter and position, wait for the
// status, drop, wait for the finish. The target fetches the list through the selection, and those
// requests are answered inside the two waits, so the caller must not be the thread that runs the
// target window.
bool DropUriList(const std::string& display, unsigned long window, const std::string& uriList, std::string* error)
{
    const Xlib x;
    if (!x.Complete()) {
        *error = "libX11 could not be loaded";
        return false;
    }
    Display* d = x.open(display.c_str());
    if (!d) {
        *error = "no display " + display;
        return false;
    }
    const Atom enter = x.atom(d, "XdndEnter", False);
    const Atom position = x.atom(d, "XdndPosition", False);
    const Atom status = x.atom(d, "XdndStatus", False);
    const Atom drop = x.atom(d, "XdndDrop", False);
    const Atom finished = x.atom(d, "XdndFinished", False);
    const Atom leave = x.atom(d, "XdndLeave", False);
    const Atom selection = x.atom(d, "XdndSelection", False);
    const Atom copy = x.atom(d, "XdndActionCopy", False);
    const Atom uris = x.atom(d, "text/uri-list", False);
    const Window root = x.root(d);
    // A 1x1 window that is never mapped: it only has to own the selection and be the address the
    // target replies to.
    const Window source = x.create(d, root, 0, 0, 1, 1, 0, 0, 0);
    // The selection carries the data, so it is owned before the target first hears of the drag and
    // may ask for it.
    x.own(d, selection, source, CurrentTime);

    // Sends one XDND client message. The first of the five longs is the source window, which tells
    // the target whom to answer; the other four depend on the message type.
    const auto message = [&](Atom type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        x.send(d, window, False, NoEventMask, &event);
        // XSendEvent only queues the request; without the flush it could sit in the client's
        // buffer.
        x.flush(d);
    };
    // Handles what comes to the source until `done` says so, answering the target's request
    // for the data on the way.
    const auto await = [&](const std::function<bool(const XEvent&)>& done) {
        // Each wait has its own 20 seconds, so a drop that fails at the second wait can take up to
        // about 40.
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            // XNextEvent blocks when nothing is queued, which would outlast the deadline, so it is
            // called only when an event is pending.
            while (x.pending(d) > 0) {
                XEvent event;
                x.next(d, &event);
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent& asked = event.xselectionrequest;
                    XEvent answer{};
                    answer.xselection.type = SelectionNotify;
                    answer.xselection.requestor = asked.requestor;
                    answer.xselection.selection = asked.selection;
                    answer.xselection.target = asked.target;
                    answer.xselection.time = asked.time;
                    // None means refused. It stays so for a request of another type, such as
                    // TARGETS, and the requestor still gets its answer instead of waiting for one.
                    answer.xselection.property = None;
                    if (asked.target == uris) {
                        // The bytes are stored on the requestor's window before the notification
                        // goes out, because the requestor reads the property once it is notified.
                        x.change(d, asked.requestor, asked.property, uris, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
                        answer.xselection.property = asked.property;
                    }
                    x.send(d, asked.requestor, False, NoEventMask, &answer);
                    x.flush(d);
                }
                // Events after the matching one stay queued, so the next wait still sees them.
                if (done(event)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const auto from = [&](Atom type) {
        // `type` is captured by value because this predicate is called after `from` has returned
        // and its parameter is gone.
        return [&, type](const XEvent& event) { return event.type == ClientMessage && event.xclient.message_type == type; };
    };

    XWindowAttributes about{};
    x.attributes(d, window, &about);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XDND positions are in root window coordinates. A 640x480 window whose corner is at (100, 50)
    // gives 320 + 100 = 420 and 240 + 50 = 290.
    x.translate(d, window, root, about.width / 2, about.height / 2, &rootX, &rootY, &child);
    // Version 5, one type, named in the message itself.
    message(enter, 5L << 24, static_cast<long>(uris), None, None);
    // Both coordinates share one long, x in the high 16 bits and y in the low: (420, 290) becomes
    // 420 * 65536 + 290 = 27525410.
    message(position, 0, (static_cast<long>(rootX) << 16) | rootY, CurrentTime, static_cast<long>(copy));
    bool ok = await(from(status));
    if (!ok) {
        *error = "the window never answered the drag (XdndStatus)";
    } else {
        // Sent after the status reply, as the protocol orders it: the target has to have answered
        // the position before the drop.
        message(drop, 0, CurrentTime, 0, 0);
        ok = await(from(finished));
        if (!ok) *error = "the window never finished the drop (XdndFinished)";
    }
    // Ends the drag for the target after either failure, so that it does not go on waiting for a
    // source that is about to vanish.
    if (!ok) message(leave, 0, 0, 0, 0);
    // Kept until both waits are over: the target's data requests and its replies are addressed to
    // this window, and destroying it also gives up the selection.
    x.destroy(d, source);
    x.close(d);
    return ok;
}
