"""The program as a user meets it in Chromium: the site served on 127.0.0.1
and opened in a headless Chromium driven through chromedriver, with its
DevTools for what a user's device and network do (engine.py has the rest).
The site's build takes the early form's picture with it (early-form.py), the
browser tests drive the page with it and with the other engines' drivers
(through tests/browser.py), and so do the benchmarks and the README's picture.
"""
import base64
import io
import os

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import engine
from engine import FORM_COLOUR, LAYOUT, MATRIX, TIMEOUT  # noqa: F401  (their users name them from here)


class Browser(engine.SeleniumBrowser):
    """The site in folder `site`, served, in a fresh headless Chromium, in
    language `language`, optionally a phone's screen: `device` is (width,
    height, scale, touch); `user_agent` is (user agent, navigator.platform)
    when not Chromium's own. `encoding` is how its server compresses (see
    serve.py); the files named in `held` it sends only once its user calls
    `self.server.release()`. `new_document`, a script the browser runs in
    every page before the page's own."""
    engine = 'chromium'
    can = frozenset({'emulation', 'touch', 'languages', 'throttle', 'ratio'})

    def __init__(self, site, language='ru-RU', device=None, user_agent=None, encoding='precompressed', held=(),
                 new_document=None):
        super().__init__(site, language, encoding, held)
        self.user_agent = user_agent
        try:
            options = webdriver.ChromeOptions()
            options.binary_location = '/usr/bin/chromium'
            # Chromium refuses to start as root inside its sandbox; a user keeps it.
            if os.geteuid() == 0:
                options.add_argument('--no-sandbox')
            for argument in ['--headless=new', '--enable-unsafe-swiftshader',
                             '--user-data-dir=' + self.profile, '--window-size=%d,%d' % engine.WINDOW,
                             '--hide-scrollbars', '--no-first-run', '--no-default-browser-check',
                             '--disable-background-networking', '--disable-dev-shm-usage',
                             '--disable-extensions', '--force-device-scale-factor=1']:
                options.add_argument(argument)
            self.service = Service('/usr/bin/chromedriver', popen_kw={'start_new_session': True})
            self.driver = webdriver.Chrome(service=self.service, options=options)
            self.set_language(language)
            if new_document:
                self.cdp('Page.addScriptToEvaluateOnNewDocument', source=new_document)
            if device:
                width, height, scale, touch = device
                self.cdp('Emulation.setDeviceMetricsOverride', width=width, height=height,
                         deviceScaleFactor=scale, mobile=touch)
                if touch:
                    self.cdp('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
                # Chromium applies the phone's screen in its own time; a page
                # loaded before then lays itself out for the desktop's.
                self.wait(lambda: self.js('return screen.width') == width,
                          message="the phone's screen did not take effect")
        except BaseException:
            self.stop()
            raise

    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def throttle(self, bytes_per_second=None, latency=0, upload=None, offline=False):
        """The network as slow as given, in bytes a second down and up and ms
        a round trip; as fast as it goes where a speed is not given."""
        self.cdp('Network.enable')
        self.cdp('Network.emulateNetworkConditions', offline=offline, latency=latency,
                 downloadThroughput=bytes_per_second or -1, uploadThroughput=upload or -1)

    def set_language(self, language):
        """What the page reads as the browser's languages from now on."""
        self.cdp('Emulation.setLocaleOverride', locale=language)
        if self.user_agent:
            user_agent, platform = self.user_agent
            self.cdp('Emulation.setUserAgentOverride', userAgent=user_agent, acceptLanguage=language,
                     platform=platform)
        else:
            user_agent = self.driver.execute_script('return navigator.userAgent')
            self.cdp('Emulation.setUserAgentOverride', userAgent=user_agent, acceptLanguage=language)

    def screenshot(self):
        png = base64.b64decode(self.cdp('Page.captureScreenshot', format='png')['data'])
        return Image.open(io.BytesIO(png)).convert('RGB')
