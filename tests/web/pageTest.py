#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""rariro-server's page in a real browser (Chromium, headless, driven by
Selenium): at a laptop's 1024x600 and a phone's 390x844, each kind's form is
filled, page 2 of its preview is shown, and the PDF it downloads holds the
text (pdftotext). The keyboard alone chooses a kind and previews.

    pageTest.py SERVER_PROGRAM SCREENSHOT_FOLDER

Exits 77 (skipped) when Chromium, its driver or Selenium is missing.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
CHROMIUM = shutil.which('chromium') or '/usr/bin/chromium'
DRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print('SKIP: python3-selenium is not installed')
    sys.exit(SKIP)
if not (os.access(CHROMIUM, os.X_OK) and os.access(DRIVER, os.X_OK)) or not shutil.which('pdftotext'):
    print('SKIP: chromium, chromium-driver or pdftotext is not installed')
    sys.exit(SKIP)

# Each kind: what goes into its form, and a text its PDF must hold. Every
# sheet has two pages at least, so that page 2 can be previewed.
HANZI = '天地人你我他上下左右山水火木金土日月星云风雨花草树林春夏秋冬东南西北大小多少'
KINDS = [
    ('hanzi', {'hanzi-title': '浏览器生字', 'hanzi-text': HANZI}, '浏览器生字'),
    ('article', {'article-text': '床前明月光，疑是地上霜。举头望明月，低头思故乡。\n' * 12}, '床'),
    ('terms', {'terms-title': '浏览器默写', 'terms-text': '银行 学校 老师 同学'}, '浏览器默写'),
    ('phonetic', {'phonetic-title': '浏览器注音', 'phonetic-text': '银行 学校 老师 同学'}, '浏览器注音'),
    ('english', {'english-title': 'Browser words', 'english-text': '\n'.join(['apple banana cherry'] * 30)},
     'Browser words'),
    ('math', {'math-title': '浏览器口算', 'math-answers': True}, '浏览器口算'),
]
SIZES = [(1024, 600), (390, 844)]


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def main():
    server_program, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix='rariro-page-')
    port = free_port()
    server = subprocess.Popen([server_program, '--listen', '127.0.0.1:%d' % port, '--rate', '0', '--quiet'],
                              env=dict(os.environ, TMPDIR=work))
    driver = None
    failures = []
    try:
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update', '--disable-sync',
                     '--disable-dev-shm-usage', '--user-data-dir=' + os.path.join(work, 'profile'),
                     '--lang=zh-CN']:
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        driver.set_page_load_timeout(30)
        base = 'http://127.0.0.1:%d/' % port
        for _ in range(100):
            try:
                socket.create_connection(('127.0.0.1', port), 0.2).close()
                break
            except OSError:
                time.sleep(0.1)
        for width, height in SIZES:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 1,
                                    'mobile': width < 600})
            downloads = os.path.join(work, 'dl-%d' % width)
            os.makedirs(downloads)
            driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': downloads})
            driver.get(base)
            WebDriverWait(driver, 20).until(lambda d: d.find_element(By.TAG_NAME, 'body').get_attribute('data-ready'))
            for kind, fields, expected in KINDS:
                try:
                    one_kind(driver, kind, fields, expected, downloads, shots, width, height)
                except Exception as e:  # one kind failing does not hide the others
                    failures.append('%dx%d %s: %s' % (width, height, kind, e))
        try:
            keyboard_only(driver, base)
        except Exception as e:
            failures.append('keyboard: %s' % e)
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print('FAIL', f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


def one_kind(driver, kind, fields, expected, downloads, shots, width, height):
    driver.find_element(By.ID, 'tab-' + kind).click()
    for field, value in fields.items():
        el = driver.find_element(By.ID, field)
        if value is True:
            if not el.is_selected():
                el.click()
        else:
            el.clear()
            # Long texts go in by script: typing them key by key takes minutes.
            driver.execute_script('arguments[0].value = arguments[1];', el, value)
    # The pages of the kind before go, so that only this preview's count.
    driver.execute_script("document.getElementById('pages').textContent = '';")
    driver.find_element(By.ID, 'preview').click()
    wait = WebDriverWait(driver, 60)
    loaded = '#pages .page[data-page="%d"][data-loaded="1"] img'
    wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, loaded % 1) or d.find_element(By.ID, 'message').text)
    message = driver.find_element(By.ID, 'message').text
    if message:
        raise AssertionError('preview failed: ' + message)
    driver.execute_script('window.scrollTo(0, 0);')
    driver.save_screenshot(os.path.join(shots, '%dx%d-%s-form.png' % (width, height, kind)))
    second = driver.find_elements(By.CSS_SELECTOR, '#pages .page[data-page="2"]')
    if not second:
        raise AssertionError('the sheet has one page only')
    # Page 2 is fetched once it comes into view.
    driver.execute_script('arguments[0].scrollIntoView();', second[0])
    wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, loaded % 2))
    wait.until(lambda d: d.execute_script(
        'const i = document.querySelector(arguments[0]); return i && i.complete && i.naturalWidth > 0;',
        loaded % 2))
    driver.save_screenshot(os.path.join(shots, '%dx%d-%s-page2.png' % (width, height, kind)))
    before = set(os.listdir(downloads))
    driver.find_element(By.ID, 'download').click()
    name = 'rariro-%s.pdf' % kind
    deadline = time.time() + 60
    path = None
    while time.time() < deadline:
        new = [f for f in set(os.listdir(downloads)) - before if f.endswith('.pdf')]
        if new:
            path = os.path.join(downloads, new[0])
            break
        time.sleep(0.2)
    if not path:
        raise AssertionError('no PDF was downloaded')
    if not os.path.basename(path).startswith(name[:-4]):
        raise AssertionError('downloaded as ' + os.path.basename(path))
    text = subprocess.run(['pdftotext', path, '-'], capture_output=True, text=True, check=True).stdout
    if expected not in text:
        raise AssertionError('the PDF lacks %r' % expected)
    os.remove(path)


def keyboard_only(driver, base):
    """Tab into the kinds, arrow to 词语默写, Tab on into its fields, type a
    text and press Enter in the title: the preview comes."""
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': 1024, 'height': 600, 'deviceScaleFactor': 1, 'mobile': False})
    driver.get(base)
    WebDriverWait(driver, 20).until(lambda d: d.find_element(By.TAG_NAME, 'body').get_attribute('data-ready'))
    body = driver.find_element(By.TAG_NAME, 'body')
    driver.execute_script('document.activeElement && document.activeElement.blur();')
    body.send_keys(Keys.TAB)
    active = driver.switch_to.active_element
    if not (active.get_attribute('id') or '').startswith('tab-'):
        raise AssertionError('Tab does not reach the kinds first: ' + str(active.get_attribute('id')))
    driver.execute_script("document.getElementById('tab-hanzi').click(); document.getElementById('tab-hanzi').focus();")
    driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
    if driver.switch_to.active_element.get_attribute('id') != 'tab-terms':
        raise AssertionError('the arrows do not move to 词语默写')
    driver.switch_to.active_element.send_keys(Keys.TAB)
    if driver.switch_to.active_element.get_attribute('id') != 'terms-title':
        raise AssertionError('Tab after the kinds goes to ' + str(driver.switch_to.active_element.get_attribute('id')))
    driver.switch_to.active_element.send_keys(Keys.TAB)
    driver.switch_to.active_element.send_keys(Keys.TAB)
    if driver.switch_to.active_element.get_attribute('id') != 'terms-text':
        raise AssertionError('Tab does not reach the text')
    driver.switch_to.active_element.send_keys('天空 大地')
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    if driver.switch_to.active_element.get_attribute('id') != 'terms-title':
        raise AssertionError('Shift+Tab does not go back to the title')
    driver.switch_to.active_element.send_keys(Keys.ENTER)
    try:
        WebDriverWait(driver, 60).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, '#pages .page[data-page="1"][data-loaded="1"] img'))
    except Exception:
        raise AssertionError('Enter gave no preview; message: %r' % driver.find_element(By.ID, 'message').text)


if __name__ == '__main__':
    sys.exit(main())
