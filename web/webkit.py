"""The program as a user meets it in WebKit, Safari's engine and every iPhone
browser's: Debian's WebKitGTK, its MiniBrowser headful on a private X server,
driven through WebKitWebDriver with selenium. WebKitGTK takes its languages
from the locale's environment, so a language is a browser of its own; its
driver emulates no device.
"""
import os
import socket
import subprocess

from selenium import webdriver
from selenium.common.exceptions import WebDriverException

import engine

DRIVER = '/usr/bin/WebKitWebDriver'
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Browser(engine.SeleniumBrowser):
    """The site in folder `site`, served, in a fresh MiniBrowser on a
    private X server, in language `language`. `encoding` and `held` as in
    engine.Browser; `new_document` is run as each page of the server's is
    opened (by open()), WebKit's driver having no script of its own for
    every page. `environment`, variables of the browser's own (a session bus
    to be read on, say)."""
    engine = 'webkit'
    can = frozenset()

    def __init__(self, site, language='ru-RU', encoding='precompressed', held=(), new_document=None,
                 environment=None):
        super().__init__(site, language, encoding, held)
        own = environment
        self.xvfb = None
        self.process = None
        self.new_document = new_document
        try:
            self.xvfb = engine.Xvfb()
            # GLib's languages are the locale's, in a locale of the browser's
            # own: few machines have generated ru_RU.UTF-8.
            locale = language.replace('-', '_')
            locales = os.path.join(self.profile, 'locale')
            os.mkdir(locales)
            subprocess.run(['localedef', '-i', locale, '-f', 'UTF-8', os.path.join(locales, locale + '.UTF-8')],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not os.path.exists(os.path.join(locales, locale + '.UTF-8', 'LC_MESSAGES')):
                raise RuntimeError('localedef could not make ' + locale)
            environment = dict(self.xvfb.environment, LOCPATH=locales, LANG=locale + '.UTF-8',
                               LC_ALL=locale + '.UTF-8', LANGUAGE=locale, XDG_CACHE_HOME=os.path.join(self.profile, 'cache'),
                               XDG_DATA_HOME=os.path.join(self.profile, 'data'),
                               XDG_CONFIG_HOME=os.path.join(self.profile, 'config'),
                               # Without a session bus, at-spi would look for one of its own.
                               NO_AT_BRIDGE='1', DBUS_SESSION_BUS_ADDRESS='unix:path=/nonexistent')
            environment.update(own or {})
            port = free_port()
            self.process = subprocess.Popen([DRIVER, '--port=%d' % port], env=environment,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, start_new_session=True)

            def listening():
                if self.process.poll() is not None:
                    raise RuntimeError('WebKitWebDriver ended as it started')
                try:
                    socket.create_connection(('127.0.0.1', port), timeout=1).close()
                    return True
                except OSError:
                    return False
            engine.wait_for(listening, timeout=60, message='WebKitWebDriver did not listen')
            options = webdriver.WebKitGTKOptions()
            options.binary_location = MINIBROWSER
            options.add_argument('--automation')
            self.driver = webdriver.Remote('http://127.0.0.1:%d' % port, options=options)
            width, height = engine.WINDOW
            self.driver.set_window_rect(0, 0, width, height + 100)
        except BaseException:
            self.stop()
            raise

    def quit(self):
        try:
            super().quit()
        finally:
            if self.process and self.process.poll() is None:
                self.process.terminate()
                self.process.wait()
            if self.xvfb:
                self.xvfb.stop()

    def element_picture(self, selector):
        # WebKit's element screenshot leaves a WebGL canvas black: the
        # viewport's holds it.
        left, top, width, height = self.js(
            'const r = document.querySelector(arguments[0]).getBoundingClientRect();'
            'return [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio);', selector)
        return self.screenshot().crop((round(left), round(top), round(left + width), round(top + height)))

    def go(self, url):
        self.driver.get(url)
        self.run_new_document()

    def reload(self):
        self.driver.refresh()
        self.run_new_document()

    def run_new_document(self):
        if not self.new_document:
            return
        # Marked on the page, so that it runs once however many tries it takes.
        script = 'if (!window.newDocumentRan) { window.newDocumentRan = true; %s }' % self.new_document
        try:
            self.js(script)
        except WebDriverException as error:
            # WebKit's driver now and then answers a script run as a page
            # starts with this, though the page goes on (1 of some hundred
            # starts under load, cause unknown): a second try tells.
            if 'Could not parse script result' not in (error.msg or ''):
                raise
            self.js(script)


if __name__ == '__main__':
    engine.try_out(Browser)
