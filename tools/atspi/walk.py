# What a screen reader hears on the road of a delivery: drives the running application with the
# keyboard (xdotool) and prints, over AT-SPI, the tree of its window (role, name, description,
# what a text holds, states) and every change of focus and every alert or dialog that shows, as a
# screen reader would announce them. scripts/atspi-walk.sh runs it; see there.
#
#   walk.py <delivery link> <pid of the application>
#
# The road: the login screen (a placement's pop-up over it is closed with Tab and Space), Tab to
# the link field, the link typed, Enter; the jobs tab, Tab down to the first run, Enter; the job
# page, Tab through it; Escape back to the jobs tab.
import pyatspi, subprocess, sys, time
from gi.repository import GLib

LINK = sys.argv[1]
APP_PID = int(sys.argv[2])
focused = [None]

def say(text):
    print(text, flush=True)

def states(acc):
    s = acc.getState().getStates()
    names = []
    for st, n in ((pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_FOCUSED, "focused"),
                  (pyatspi.STATE_PRESSED, "pressed"), (pyatspi.STATE_BUSY, "busy"),
                  (pyatspi.STATE_EXPANDED, "expanded")):
        if st in s: names.append(n)
    if pyatspi.STATE_SENSITIVE not in s: names.append("disabled")
    return names

def line(acc):
    desc = acc.description
    st = states(acc)
    text = ""
    if acc.getRoleName() == "text":
        try:
            t = acc.queryText(); text = " = %r" % t.getText(0, -1)
        except Exception: pass
    return "%s %r%s%s%s" % (acc.getRoleName(), acc.name, (" (%s)" % desc) if desc else "", text,
                           (" [%s]" % ", ".join(st)) if st else "")

def walk(acc, depth=0):
    try:
        s = acc.getState().getStates()
    except Exception:
        return
    if depth > 0 and (pyatspi.STATE_SHOWING not in s or pyatspi.STATE_VISIBLE not in s):
        return
    say("  " * depth + line(acc))
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is not None:
            walk(c, depth + 1)

def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.get_process_id() == APP_PID:
            return a
    return None

def on_focus(event):
    if event.detail1:
        focused[0] = event.source
        say("  >> focus: " + line(event.source))
def on_showing(event):
    try:
        if event.detail1 and event.source.getRoleName() in ("alert", "notification", "dialog"):
            say("  >> shown: " + line(event.source))
    except Exception:
        pass
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80"] + list(keys))

steps = []
def step(delay, fn):
    steps.append((delay, fn))

def tree(title):
    def run():
        say("\n=== %s ===" % title)
        a = app()
        for i in range(a.childCount):
            walk(a.getChildAtIndex(i))
    return run

def tabs(n, title, until=None):
    # One Tab a step, so the events of each are read before the next.
    def run():
        say("\n=== %s: Tab ===" % title)
        focused[0] = None
        def press(left):
            if left <= 0 or (until and focused[0] is not None and until(focused[0])):
                runSteps(state["next"])
                return False
            key("Tab")
            GLib.timeout_add(450, lambda: press(left - 1))
            return False
        press(n)
        return "async"
    return run

def do(title, *keys):
    def run():
        say("\n=== %s ===" % title)
        key(*keys)
    return run

def typeLink():
    say("\n=== typing the link, Enter ===")
    subprocess.run(["xdotool", "type", "--delay", "15", LINK])
    key("Return")

step(5, tree("login screen, with a placement's pop-up"))
step(1, tabs(3, "the pop-up", until=lambda a: a.name == "Close"))
step(1, do("Space on Close", "space"))
step(2, tabs(12, "the login screen", until=lambda a: a.getRoleName() == "text"))
step(1, typeLink)
step(8, tree("jobs tab"))
step(1, tabs(16, "the jobs tab", until=lambda a: a.getRoleName() == "push button" and ", " in a.name))  # a card read as one
step(2, tree("jobs tab, a run reached"))
step(1, do("Enter on the run", "Return"))
step(5, tree("job page"))
step(1, tabs(10, "the job page"))
step(1, do("Escape: back", "Escape"))
step(3, tabs(1, "back on the jobs tab"))

state = {"next": 0}
def runSteps(i=0):
    if i >= len(steps):
        pyatspi.Registry.stop()
        return False
    delay, fn = steps[i]
    def go():
        state["next"] = i + 1
        if fn() != "async":
            runSteps(i + 1)
        return False
    GLib.timeout_add(int(delay * 1000), go)
    return False

for _ in range(100):
    if app() is not None: break
    time.sleep(0.2)
runSteps()
pyatspi.Registry.start()
