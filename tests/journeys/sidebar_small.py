"""At the window's smallest size (980×660) no sidebar control lies over another: the voice
button «Сказать Дунмару» and every entry stand apart, and a click on «Разработчик» opens
its page instead of starting the voice."""

import dunmar_journey as dj


def overlap(a, b):
    return a.x < b.x + b.w and b.x < a.x + a.w and a.y < b.y + b.h and b.y < a.y + a.h


def journey(s):
    s.start(timeout=8)
    dj.finish_first_run(s)
    s.resize_window(980, 660)
    voice = s.find("Сказать Дунмару", role="push button", timeout=10)
    entries = [e for e in s.find_all(role="push button", via="atspi")
               if e.rect.x < 230 and e.name and e is not voice and e.name != voice.name]
    dj.check(any(e.name == "Разработчик" for e in entries), "the sidebar offers no «Разработчик»: %r" % entries)
    s.screenshot("smallest")
    for e in entries:
        if not e.placed():
            continue
        dj.check(not overlap(e.rect, voice.rect), "«%s» %r lies under the voice button %r" % (e.name, e.rect, voice.rect))
    developer = s.find("Разработчик", role="push button", timeout=5)
    developer.click()
    dj.wait_until("«Разработчик» chosen", lambda: [
        e for e in s.find_all("Разработчик", role="push button", via="atspi") if e.checked], 10)
    s.screenshot("developer")


dj.main(journey)
