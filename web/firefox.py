"""The program as a user meets it in Firefox: Debian's Firefox ESR, headful on
a private X server (WebGL drawn in software there), driven over WebDriver
BiDi, the remote protocol Firefox has built in (Debian has no geckodriver):
a websocket of its own, JSON commands, the keys and the pointer as real
input (input.performActions). A phone is Firefox with touch events on and an
Android user agent, and its viewport of a phone's size.
"""
import base64
import io
import itertools
import json
import os
import subprocess

import websocket
from PIL import Image
from selenium.common.exceptions import JavascriptException, WebDriverException

import engine

FIREFOX = '/usr/bin/firefox-esr'
# A phone's: Firefox for Android's own user agent.
ANDROID = 'Mozilla/5.0 (Android 14; Mobile; rv:128.0) Gecko/128.0 Firefox/128.0'


class Bidi:
    """One WebDriver BiDi session over the websocket at `url`: send() waits
    for the command's answer; events are not subscribed to."""

    def __init__(self, url, timeout=engine.TIMEOUT):
        # The remote agent refuses a handshake that names an origin.
        self.socket = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        self.ids = itertools.count(1)

    def send(self, method, **parameters):
        command = next(self.ids)
        self.socket.send(json.dumps({'id': command, 'method': method, 'params': parameters}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') != command:
                continue
            if message.get('type') == 'error':
                raise WebDriverException('%s: %s: %s' % (method, message.get('error'), message.get('message')))
            return message['result']

    def close(self):
        self.socket.close()


class Browser(engine.Browser):
    """The site in folder `site`, served, in a fresh headful Firefox on a
    private X server, in language `language`; `phone` makes it a phone's
    (touch events, Android's user agent, a viewport of `phone`'s (width,
    height) CSS pixels). `encoding`, `held` and `new_document` as in
    engine.Browser; `environment`, variables of Firefox's own (a session bus
    to be read on, say)."""
    engine = 'firefox'
    can = frozenset({'ratio'})

    def __init__(self, site, language='ru-RU', phone=None, encoding='precompressed', held=(), new_document=None,
                 preferences=None, environment=None):
        super().__init__(site, language, encoding, held)
        self.xvfb = None
        self.process = None
        self.bidi = None
        try:
            self.xvfb = engine.Xvfb()
            prefs = {
                'intl.accept_languages': language,
                'intl.locale.requested': language,
                # No first-run pages, updates, telemetry or crash reporter to wait on.
                'browser.shell.checkDefaultBrowser': False,
                'browser.startup.homepage_override.mstone': 'ignore',
                'browser.aboutwelcome.enabled': False,
                'datareporting.policy.dataSubmissionEnabled': False,
                'toolkit.telemetry.reportingpolicy.firstRun': False,
                'app.update.disabledForTesting': True,
                'browser.tabs.warnOnClose': False,
                # WebGL in software: the server has no GPU.
                'webgl.force-enabled': True,
                'layout.css.devPixelsPerPx': '1.0',
                # No window manager gives the window the focus: Firefox takes itself for focused.
                'focusmanager.testmode': True,
            }
            if phone:
                prefs.update({'dom.w3c_touch_events.enabled': 1, 'general.useragent.override': ANDROID})
            prefs.update(preferences or {})
            with open(os.path.join(self.profile, 'user.js'), 'w') as f:
                for name, value in prefs.items():
                    f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
            environment = dict(self.xvfb.environment, MOZ_CRASHREPORTER_DISABLE='1', **(environment or {}))
            environment.pop('MOZ_HEADLESS', None)
            width, height = engine.WINDOW
            self.process = subprocess.Popen(
                [FIREFOX, '--no-remote', '--profile', self.profile, '--remote-debugging-port', '0',
                 '--width', str(width + 50), '--height', str(height + 200), 'about:blank'],
                env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            # The remote agent names its port in the profile once it listens.
            server = os.path.join(self.profile, 'WebDriverBiDiServer.json')
            engine.wait_for(lambda: self.process.poll() is None and os.path.exists(server)
                            and os.path.getsize(server) > 0 or self.process.poll() is not None,
                            timeout=60, message='Firefox did not start its remote agent')
            if self.process.poll() is not None:
                raise RuntimeError('Firefox ended as it started')
            with open(server) as f:
                address = json.load(f)
            self.bidi = Bidi('ws://%s:%d/session' % (address['ws_host'], address['ws_port']))
            self.bidi.send('session.new', capabilities={})
            self.context = self.bidi.send('browsingContext.getTree')['contexts'][0]['context']
            viewport = phone or engine.WINDOW
            self.bidi.send('browsingContext.setViewport', context=self.context,
                           viewport={'width': viewport[0], 'height': viewport[1]})
            # The site's pages are in a process of their own, which a window
            # made active over about:blank's does not take for active.
            self.go(self.server.url + 'no-such-page')
            self.activate()
            if new_document:
                self.bidi.send('script.addPreloadScript', functionDeclaration='() => {%s}' % new_document)
        except BaseException:
            self.stop()
            raise

    def activate(self):
        """Makes the window the active one, as a user's click into it does:
        until then Firefox takes its keys for a window in the background's,
        and a key on a button presses nothing."""
        def clicked():
            # A window that has just come up may not take the first.
            subprocess.run(['sh', '-c', 'for w in $(xdotool search --onlyvisible --class firefox); do'
                            ' xdotool mousemove --window "$w" 100 300 click 1; done'],
                           env=self.xvfb.environment, check=True)
            return self.js('return new Promise((done) => setTimeout(() => done(document.hasFocus()), 100))')
        self.wait(clicked, message='the window took no focus')

    def quit(self):
        try:
            if self.bidi:
                try:
                    self.bidi.send('browser.close')
                except Exception:
                    pass
                self.bidi.close()
        finally:
            if self.process and self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            if self.xvfb:
                self.xvfb.stop()

    def js(self, script, *arguments):
        # The answer as JSON: BiDi's own serialization of values is deeper work to read back.
        function = ('async function (json) {'
                    '  const value = await (function () {\n%s\n}).apply(null, JSON.parse(json));'
                    '  return JSON.stringify(value === undefined ? null : value);'
                    '}') % script
        result = self.bidi.send('script.callFunction', functionDeclaration=function, awaitPromise=True,
                                target={'context': self.context},
                                arguments=[{'type': 'string', 'value': json.dumps(list(arguments))}])
        if result['type'] == 'exception':
            details = result['exceptionDetails']
            raise JavascriptException(details.get('text', str(details)))
        return json.loads(result['result']['value'])

    def go(self, url):
        self.bidi.send('browsingContext.navigate', context=self.context, url=url, wait='complete')

    def reload(self):
        self.bidi.send('browsingContext.reload', context=self.context, wait='complete')

    def perform(self, *sources):
        self.bidi.send('input.performActions', context=self.context, actions=list(sources))

    def keys(self, *keys):
        actions = []
        for key in keys:
            for character in key:
                actions += [{'type': 'keyDown', 'value': character}, {'type': 'keyUp', 'value': character}]
        self.perform({'type': 'key', 'id': 'keyboard', 'actions': actions})

    def chord(self, modifier, key):
        actions = [{'type': 'keyDown', 'value': modifier}]
        for character in key:
            actions += [{'type': 'keyDown', 'value': character}, {'type': 'keyUp', 'value': character}]
        actions.append({'type': 'keyUp', 'value': modifier})
        self.perform({'type': 'key', 'id': 'keyboard', 'actions': actions})

    def pointer(self, steps, kind='mouse'):
        # Each tick has an action of both sources, the other one's a pause.
        pointer, keys = [], []
        for step in steps:
            what = step[0]
            pause = {'type': 'pause', 'duration': 0}
            if what == 'move':
                pointer.append({'type': 'pointerMove', 'x': step[1], 'y': step[2], 'origin': 'viewport'})
            elif what in ('down', 'up'):
                pointer.append({'type': 'pointerDown' if what == 'down' else 'pointerUp', 'button': step[1]})
            elif what == 'pause':
                pointer.append({'type': 'pause', 'duration': step[1]})
                pause = {'type': 'pause', 'duration': step[1]}
            elif what in ('key down', 'key up'):
                keys.append({'type': 'keyDown' if what == 'key down' else 'keyUp', 'value': step[1]})
                pointer.append({'type': 'pause', 'duration': 0})
                continue
            keys.append(pause)
        self.perform({'type': 'pointer', 'id': kind, 'parameters': {'pointerType': kind}, 'actions': pointer},
                     {'type': 'key', 'id': 'keyboard', 'actions': keys})
        # A release of what is still held, as a WebDriver session's actions end.
        self.bidi.send('input.releaseActions', context=self.context)

    def screenshot(self):
        data = self.bidi.send('browsingContext.captureScreenshot', context=self.context)['data']
        return Image.open(io.BytesIO(base64.b64decode(data))).convert('RGB')

    def element_picture(self, selector):
        left, top, width, height = self.js(
            'const r = document.querySelector(arguments[0]).getBoundingClientRect();'
            'return [r.left, r.top, r.width, r.height];', selector)
        data = self.bidi.send('browsingContext.captureScreenshot', context=self.context,
                              clip={'type': 'box', 'x': left, 'y': top, 'width': width, 'height': height})['data']
        return Image.open(io.BytesIO(base64.b64decode(data))).convert('RGB')

    def set_ratio(self, ratio):
        """The device pixel ratio the page is told from now on, as a window
        taken to a screen of another ratio tells it."""
        self.bidi.send('browsingContext.setViewport', context=self.context, devicePixelRatio=ratio)


if __name__ == '__main__':
    engine.try_out(Browser)
