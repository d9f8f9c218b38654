#!/usr/bin/python3
# A stand-in for the desktop portal's file chooser on a private session bus, for the chooser tests.
#
#   portal_stand_in.py RECORD MODE
#
# Owns org.freedesktop.portal.Desktop, writes each OpenFile call it gets to RECORD as JSON (one
# object a line), and answers as MODE says: "uri:URI" picks URI, "cancel" cancels, "error" fails the
# call, "other-path:URI" picks URI on a request path of its own (as portals before handle tokens
# did), "hang" never answers (a Close on the request is written to RECORD). Prints "ready" once the
# name is its own. Debian's python3-gi (GDBus) speaks the bus.
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>""")
record_path, mode = sys.argv[1], sys.argv[2]
loop = GLib.MainLoop()
calls = 0


def record(entry):
    with open(record_path, "a", encoding="utf-8") as out:
        out.write(json.dumps(entry, ensure_ascii=False) + "\n")


def request_called(connection, sender, path, interface, method, args, invocation):
    record({"closed": path})
    invocation.return_value(None)


def respond(connection, sender, path, response, uri):
    results = {"uris": GLib.Variant("as", [uri])} if uri else {}
    connection.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                           GLib.Variant("(ua{sv})", (response, results)))
    return False


def chooser_called(connection, sender, path, interface, method, args, invocation):
    global calls
    calls += 1
    parent, title, options = args.unpack()
    record({"sender": sender, "parent": parent, "title": title, "options": options})
    if mode == "error":
        invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", "no file chooser here")
        return
    token = options.get("handle_token", "t")
    request = PATH + "/request/" + sender[1:].replace(".", "_") + "/" + token
    if mode.startswith("other-path:"):
        request = PATH + "/request/elsewhere/" + str(calls)
    connection.register_object(request, INTERFACES.interfaces[1], request_called, None, None)
    invocation.return_value(GLib.Variant("(o)", (request,)))
    if mode == "cancel":
        GLib.idle_add(respond, connection, sender, request, 1, None)
    elif mode != "hang":
        GLib.idle_add(respond, connection, sender, request, 0, mode.split(":", 1)[1])


def acquired(connection, name):
    print("ready", flush=True)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
bus.register_object(PATH, INTERFACES.interfaces[0], chooser_called, None, None)
Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, acquired, lambda c, n: loop.quit())
loop.run()
