"""The legal pages: "Условия и конфиденциальность" shows the privacy policy that the
test back end's site serves, "Условия" switches to the terms, a link to the site stays
inside, an https link elsewhere goes to the desktop's opener (a stand-in xdg-open) and
an http link elsewhere does nothing."""

import dunmar_journey as dj


def in_page(s, name):
    """The push button `name` in the open page, right of the sidebar (the sidebar has
    a row of the same name)."""
    def found():
        left = s.window["rect"].x + 401
        return next((e for e in s.find_all(name, role="push button", via="atspi") if e.rect.x >= left), None)
    return dj.wait_until("the button %r in the page" % name, found, 5)


def journey(s):
    backend = s.start_backend()
    dj.check(backend.site, "the back end names no site")
    env = dict(backend.program_env(), DUNMAR_SITE=backend.site, **dj.fake_opener(s))
    s.start(env=env, timeout=10)
    dj.finish_first_run(s)
    s.find("Настройки", role="push button", timeout=10).click()
    s.scroll_until_shown("Условия и конфиденциальность", role="push button", at=(200, 450)).click()
    s.find("Политика конфиденциальности", timeout=20, via="atspi")
    s.find(contains="Дунмар хранит заметки и задачи", timeout=5, via="atspi")
    dj.check(not s.find_all(contains="ЧУЖОЙ КОД", via="atspi"), "the page's script text shows")
    s.screenshot("privacy")

    # The chip switches to the terms, and back.
    in_page(s, "Условия").click()
    s.find("Условия использования", timeout=20, via="atspi")
    dj.check(s.gone("Политика конфиденциальности", via="atspi"), "the privacy policy stays beside the terms")
    s.screenshot("terms")
    in_page(s, "Конфиденциальность").click()
    s.find("Политика конфиденциальности", timeout=20, via="atspi")

    # A link to the site opens inside the view.
    s.find("Читать условия", role="push button", timeout=5).click()
    s.find("Условия использования", timeout=20, via="atspi")
    dj.check(dj.opened(s) == [], "a link to the site went to the opener: %r" % dj.opened(s))
    in_page(s, "Конфиденциальность").click()
    s.find("Политика конфиденциальности", timeout=20, via="atspi")

    # An http link elsewhere does nothing; the https one after it goes to the opener,
    # alone, and the view stays on its page.
    s.find("Старый сайт", role="push button", timeout=5).click()
    s.find("Без шифрования", role="push button", timeout=5).click()
    s.find("Пример", role="push button", timeout=5).click()
    dj.wait_until("the https link handed to the opener", lambda: dj.opened(s) or None, 15)
    dj.check(dj.opened(s) == ["https://example.org/about"], "the opener got %r" % dj.opened(s))
    s.find("Политика конфиденциальности", timeout=5, via="atspi")
    s.screenshot("after-links")


if __name__ == "__main__":
    dj.main(journey)
