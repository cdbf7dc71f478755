#!/usr/bin/env python3
"""Writes the screens of assets/scenes/Game.json: the Canvas with every panel and dialog.

Every label written in Chinese gets the LocalizationText of its text's key in the text table
assets/My/lang.txt, so it follows the player's language; a label whose text the table lacks
stops the script.

The managers, the camera and the board above the Canvas are kept as the file has them; only
the Canvas object is written anew. Layout is on the 1080 x 1920 reference canvas, origin at the
bottom left. Run it from anywhere:  python3 tools/make_game_scene.py
"""

import json
import re
import sys
from pathlib import Path

import json_layout

ASSETS = Path(__file__).resolve().parent.parent / "assets"
SCENE = ASSETS / "scenes" / "Game.json"
TEXT_TABLE = ASSETS / "My" / "lang.txt"
CHINESE = re.compile("[\u3000-\u9fff\uff00-\uffef]")


def table_keys():
    """Chinese text -> its key, the first key of a text that several share."""
    keys = {}
    for line in TEXT_TABLE.read_text(encoding="utf-8").split("\n"):
        fields = line.split("=")
        if len(fields) >= 3:
            keys.setdefault(fields[1], fields[0])
    return keys


KEYS = table_keys()


def localized(components):
    """The components, with a LocalizationText when their label is written in Chinese (the key
    given to text() where one Chinese text has two translations)."""
    for c in components:
        value = c.get("fields", {}).get("text", "") if c["type"] == "Text" else ""
        if "key" in c:
            return components + [{"type": "LocalizationText", "fields": {"key": c.pop("key")}}]
        if CHINESE.search(value):
            if value not in KEYS:
                sys.exit(f"make_game_scene: no key in {TEXT_TABLE} for the label {value!r}")
            return components + [{"type": "LocalizationText", "fields": {"key": KEYS[value]}}]
    return components

GOLD = "#FFD66B"
PALE = "#C9D3E3"
INK = "#1B2433"
ORANGE = "#F2A33A"
BLUE = "#4A7BD0"
GREEN = "#4CBF6B"
GREY = "#7C8799"
PILL = "#2A3650"
# The heart counters' strips: room for the heart and the hours of infinite hearts.
HEART_BAR_WIDTH = 330


# ---- building blocks ----

def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amin if amax is None else amax
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(amin), "anchorMax": list(amax), "anchoredPosition": list(pos),
        "sizeDelta": list(size), "pivot": list(pivot)}}


def stretch():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def text(value="", size=48, color="#FFFFFF", key=None):
    t = {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color}}
    if key:
        t["key"] = key
    return t


def image(sprite=None, color="#FFFFFF", sliced=False, raycast=True, aspect=False):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = "sprites/ui/" + sprite
    if sliced:
        fields["type"] = "Sliced"
    if aspect:
        fields["preserveAspect"] = True
    return {"type": "Image", "fields": fields}


def group(shown=False):
    return {"type": "CanvasGroup", "fields": {
        "alpha": 1 if shown else 0, "interactable": shown, "blocksRaycasts": shown}}


def obj(name, components, children=(), oid=None, active=True):
    o = {"name": name, "components": localized(list(components))}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


# A caption keeps clear of the rounded ends of its button or strip.
LABEL_MARGIN = 32


def label(value, size=64, color="#FFFFFF", pos=(0, 0), key=None):
    return obj("Label", [rect((0, 0), (1, 1), pos, (-2 * LABEL_MARGIN, 0)),
                         text(value, size, color, key)])


def button(name, oid, caption, pos, size, color=ORANGE, amin=(0.5, 0), caption_size=64,
           children=(), pivot=(0.5, 0.5), key=None):
    """A 9-sliced button of the button art, tinted, with its caption."""
    return obj(name, [rect(amin, None, pos, size, pivot), image("button", color, sliced=True),
                      {"type": "Button"}],
               [label(caption, caption_size, key=key), *children], oid)


def icon(name, sprite, pos, size, amin=(0.5, 0.5), oid=None, color="#FFFFFF"):
    return obj(name, [rect(amin, None, pos, size), image(sprite, color, raycast=False,
                                                         aspect=True)], oid=oid)


def caption(name, value, pos, size=(760, 80), font=48, color=PALE, oid=None, amin=(0.5, 0)):
    return obj(name, [rect(amin, None, pos, size), text(value, font, color)], oid=oid)


def dim():
    """The dimmed background of a dialog: it stops presses from reaching the board."""
    return obj("Dim", [rect((0, 0), (1, 1), (0, 0), (2400, 3000)), image("dim", "#000000B8")])


def card(height, children):
    """A dialog's card, centred on the canvas."""
    return obj("Card", [rect((0.5, 0.5), None, (0, 60), (860, height)),
                        image("card", "#FFFFFF", sliced=True)], children)


def dialog(name, oid, component, fields, height, children):
    return obj(name, [stretch(), group(), {"type": component, "fields": {
        "canvasGroup": "@" + oid, **fields}}], [dim(), card(height, children)], oid)


def title(value, height, color=INK):
    return caption("Title", value, (0, height / 2 - 110), (760, 120), 84, color, amin=(0.5, 0.5))


def pill(name, sprite, value_id, oid=None, components=(), pressable=False, icon_id=None):
    """A counter at the top right: an icon and a number on a dark rounded strip; a pressable
    one is a button as a whole."""
    press = [{"type": "Button"}] if pressable else []
    return obj(name, [rect((1, 1), None, (-40, -40), (300, 104), (1, 1)),
                      image("button", PILL, sliced=True, raycast=pressable), *press,
                      *components],
               [icon("Icon", sprite, (62, 0), (96, 96), (0, 0.5), icon_id),
                # Clear of the icon: a six-digit balance shrinks rather than run under it.
                obj("Value", [rect((0, 0), (1, 1), (51, 0), (-126, 0)), text("0", 56)],
                    oid=value_id)], oid)


def heart_counter(name, oid, component, prefix, shown):
    """The heart count, the time to the next refill and the full marker."""
    fields = {"heartValueText": "@" + prefix + "Value", "timerObject": "@" + prefix + "Timer",
              "timerText": "@" + prefix + "TimerText", "fullText": "@" + prefix + "Full"}
    components = [{"type": component, "fields": fields}]
    if component == "UIHeartDisplay":
        components.insert(0, group(shown))
        fields["canvasGroup"] = "@" + oid
    heart = obj("Heart", [rect((0, 0.5), None, (62, 0), (100, 100)),
                          image("heart", raycast=False, aspect=True)],
                [obj("Count", [rect((0, 0), (1, 1), (0, 4), (0, 0)), text("5", 46)],
                     oid=prefix + "Value")])
    # The time ("02:03:04" at the longest) stays clear of the strip's right edge.
    timer = obj("Timer", [rect((0, 0), (1, 1), (40, 0), (-130, 0))],
                [obj("Text", [stretch(), text("", 48)], oid=prefix + "TimerText")],
                prefix + "Timer", active=False)
    full = obj("Full", [rect((0, 0), (1, 1), (40, 0), (-130, 0)), text("满", 52, GOLD)],
               oid=prefix + "Full")
    return obj(name, [rect((0, 1), None, (40, -40), (HEART_BAR_WIDTH, 104), (0, 1)),
                      image("button", PILL, sliced=True, raycast=False), *components],
               [heart, timer, full], oid)


def coin_display(name, oid, prefix, shown, icon_id=None):
    """The coin count a UICoinDisplay keeps up to date; `shown` is whether it starts visible."""
    return pill(name, "coin", prefix + "Text", oid,
                [group(shown), {"type": "UICoinDisplay", "fields": {
                    "canvasGroup": "@" + oid, "coinText": "@" + prefix + "Text"}}],
                icon_id=icon_id)


def safe(name, children):
    return obj(name, [stretch(), {"type": "SafeArea"}], children)


# ---- the screens ----

# The home screen's strip of levels: five cards, two done before the one to play next.
PATH_CARDS = 5
PATH_CARD = (176, 240)
PATH_STEP = 200
DONE_GREEN = "#2F8F57"
AHEAD_GREY = "#3A4660"


def level_card(index):
    """One card of the level path: the number over the look of its stage (done: the best
    time; the one to play next: bright and pressable; ahead: locked), and the stretch of path
    from the card before."""
    p = f"homeCard{index}"
    x = (index - (PATH_CARDS - 1) / 2) * PATH_STEP
    gap = PATH_STEP - PATH_CARD[0]
    look = lambda name, colour, children: obj(
        name, [stretch(), image("button", colour, sliced=True, raycast=False)], children,
        p + name)
    return obj(f"Card{index}", [rect((0.5, 0.5), None, (x, 0), PATH_CARD), image(
        color="#00000000"), {"type": "Button"}, {"type": "UILevelCard", "fields": {
            "button": "@" + p, "numberText": "@" + p + "Number", "timeText": "@" + p + "Time",
            "doneLook": "@" + p + "Done", "currentLook": "@" + p + "Current",
            "aheadLook": "@" + p + "Ahead", "link": "@" + p + "Link"}}], [
        obj("Link", [rect((0, 0.5), None, (-gap / 2, 0), (gap + 8, 14)),
                     image(color=GOLD, raycast=False)], oid=p + "Link"),
        look("Done", DONE_GREEN, [
            caption("Best", "最佳", (0, -40), (160, 44), 30, PALE, amin=(0.5, 0.5)),
            caption("Time", "", (0, -84), (168, 48), 36, "#FFFFFF", p + "Time",
                    amin=(0.5, 0.5))]),
        look("Current", ORANGE, [
            caption("Play", "开始", (0, -70), (168, 56), 40, "#FFFFFF", amin=(0.5, 0.5))]),
        look("Ahead", AHEAD_GREY, [icon("Lock", "lock", (0, -66), (64, 64))]),
        caption("Number", "", (0, 40), (168, 96), 72, "#FFFFFF", p + "Number",
                amin=(0.5, 0.5)),
    ], p)


def level_path():
    cards = [level_card(i) for i in range(PATH_CARDS)]
    return obj("LevelPath", [rect((0.5, 0), None, (0, 836), (PATH_CARDS * PATH_STEP, 260)),
                             {"type": "UILevelPath", "fields": {
                                 "cards": [f"@homeCard{i}" for i in range(PATH_CARDS)],
                                 "doneShown": 2}}], cards, "homePath")


def home():
    return obj("UIHome", [stretch(), group(), {"type": "UIHome", "fields": {
        "levelText": "@homeLevel", "coinText": "@homeCoins", "playButton": "@homePlay",
        "btnSetting": "@homeSetting", "btnHeart": "@homeHeart", "addHeartObj": "@homeAddHeart",
        "btnCoin": "@homeCoin", "levelPath": "@homePath"}}], [
        safe("Safe", [
            pill("CoinPill", "coin", "homeCoins", "homeCoin", pressable=True),
            # Over the heart bar: the whole strip asks for more hearts while some are missing.
            obj("BtnHeart", [rect((0, 1), None, (40, -40), (HEART_BAR_WIDTH + 60, 104), (0, 1)),
                             image(color="#00000000"), {"type": "Button"}],
                [obj("AddHeart", [rect((1, 0.5), None, (-30, 0), (64, 64)),
                                  image("badge_plus", raycast=False)], oid="homeAddHeart")],
                "homeHeart"),
            button("BtnSetting", "homeSetting", "设置", (-40, -170), (200, 96), BLUE, (1, 1),
                   44, pivot=(1, 1)),
            caption("Title", "HueGates", (0, -420), (900, 160), 120, GOLD, amin=(0.5, 1)),
            caption("Subtitle", "把方块滑出同色的门", (0, -580), (900, 80), 52, PALE,
                    amin=(0.5, 1)),
            age_badge(),
        ]),
        caption("LevelCaption", "关卡", (0, 1120), (400, 64), 44),
        caption("TxtLevel", "", (0, 1040), (400, 100), 84, "#FFFFFF", "homeLevel"),
        level_path(),
        button("PlayButton", "homePlay", "开始", (0, 540), (560, 190), GREEN, caption_size=88),
        *host_buttons(),
    ], "uiHome")


def switch_row(name, prefix, caption_text, y):
    """One of the settings' switches: its name, and a button showing on or off."""
    on = obj("On", [stretch(), image("button", GREEN, sliced=True, raycast=False)],
             [label("开", 48)], prefix + "On")
    off = obj("Off", [stretch(), image("button", GREY, sliced=True, raycast=False)],
              [label("关", 48)], prefix + "Off", active=False)
    return obj(name, [rect((0.5, 0), None, (0, y), (700, 120))], [
        caption("Caption", caption_text, (-170, 0), (360, 90), 56, INK, amin=(0.5, 0.5)),
        obj("Switch", [rect((0.5, 0.5), None, (200, 0), (220, 100)),
                       image(color="#00000000"), {"type": "Button"}], [on, off],
            prefix + "Btn"),
    ])


def language_label(size):
    """The other language's name, written in it, so a player who reads neither finds theirs."""
    return obj("Label", [rect((0, 0), (1, 1), (0, 0), (0, 0)), text("English", size),
                         {"type": "LocalizationText", "fields": {"key": "button_language"}}])


def setting():
    h = 1520
    return dialog("UISetting", "uiSetting", "UISetting", {
        "btnContinue": "@settingContinue", "btnQuit": "@settingQuit",
        "btnSound": "@soundBtn", "btnMusic": "@musicBtn", "btnShock": "@shockBtn",
        "btnNotification": "@notificationBtn",
        "soundOn": "@soundOn", "soundOff": "@soundOff", "musicOn": "@musicOn",
        "musicOff": "@musicOff", "shockOn": "@shockOn", "shockOff": "@shockOff",
        "notificationOn": "@notificationOn", "notificationOff": "@notificationOff",
        "btnSymbols": "@symbolsBtn", "symbolsOn": "@symbolsOn", "symbolsOff": "@symbolsOff",
        "txtTitle": "@settingTitle"}, h, [
        caption("Title", "暂停", (0, h / 2 - 110), (760, 120), 84, INK, "settingTitle",
                (0.5, 0.5)),
        switch_row("Symbols", "symbols", "颜色符号", 1150),
        switch_row("Sound", "sound", "音效", 1010),
        switch_row("Music", "music", "音乐", 870),
        switch_row("Shock", "shock", "震动", 730),
        switch_row("Notification", "notification", "通知", 590),
        obj("Language", [rect((0.5, 0), None, (0, 450), (700, 120))], [
            caption("Caption", "语言", (-170, 0), (360, 90), 56, INK, amin=(0.5, 0.5)),
            obj("Switch", [rect((0.5, 0.5), None, (200, 0), (220, 100)),
                           image("button", BLUE, sliced=True), {"type": "Button"},
                           {"type": "ChangeLangButton"}], [language_label(44)],
                "settingLanguage"),
        ]),
        button("BtnContinue", "settingContinue", "继续游戏", (0, 250), (560, 140), GREEN,
               caption_size=60),
        button("BtnQuit", "settingQuit", "返回主页", (0, 90), (400, 110), BLUE,
               caption_size=52),
    ])


def buy_item():
    h = 980
    return dialog("UIBuyItem", "uiBuyItem", "UIBuyItem", {
        "uiTextTitle": "@buyTitle", "uiTextDesc": "@buyDesc", "rewardIcon": "@buyIcon",
        "uiBtnBuy": "@buyCoin", "uiBtnWatch": "@buyVideo", "uiBtnClose": "@buyClose"}, h, [
        caption("Title", "", (0, h / 2 - 110), (760, 120), 84, INK, "buyTitle", (0.5, 0.5)),
        obj("Icon", [rect((0.5, 0), None, (0, 665), (200, 200)),
                     image("booster_freeze", raycast=False, aspect=True)], oid="buyIcon"),
        # Two lines of room: the English descriptions are long.
        caption("Desc", "", (0, 495), (800, 110), 46, GREY, "buyDesc"),
        obj("BtnBuy", [rect((0.5, 0), None, (0, 360), (600, 140)),
                       image("button", ORANGE, sliced=True), {"type": "Button"}], [
            icon("Coin", "coin", (-150, 0), (84, 84)),
            caption("Label", "1000", (40, 0), (300, 80), 60, "#FFFFFF", amin=(0.5, 0.5))],
            "buyCoin"),
        button("BtnWatch", "buyVideo", "免费获取", (0, 210), (600, 130), GREEN,
               caption_size=56),
        button("BtnClose", "buyClose", "关闭", (0, 80), (300, 100), GREY, caption_size=48),
    ])


SHOP_ROWS = [
    # name, icon, title, what its counter shows, offer
    ("Freezing", "booster_freeze", "冻结", "冻结", ("Buy", 1)),
    ("Hammer", "booster_hammer", "锤子", "锤子", ("Buy", 2)),
    ("Magic", "booster_magic", "飞碟", "飞碟", ("Buy", 3)),
    ("Heart", "heart", "体力", "体力", ("Buy", 4)),
    ("Hint", "booster_hint", "提示", "提示", ("BuyHint", 0)),
]


def shop_offer(name, oid, operation, index, children, color=ORANGE):
    """A shop button: a press runs one operation of the MyShop on the same object."""
    return obj(name, [rect((1, 0.5), None, (-40, 0), (300, 120), (1, 0.5)),
                      image("button", color, sliced=True), {"type": "Button"},
                      {"type": "MyShop"},
                      {"type": "MyShopButton", "fields": {"operation": operation,
                                                          "index": index}}],
               children, oid)


def shop_row(i, row):
    name, sprite, caption_text, info, (operation, index) = row
    y = 1270 - i * 180
    counter = "当前持有:0" if info != "体力" else "0"
    return obj(name, [rect((0.5, 0), None, (0, y), (960, 170)),
                      image("card", "#FFFFFF", sliced=True, raycast=False)], [
        icon("Icon", sprite, (100, 0), (120, 120), (0, 0.5)),
        obj("Name", [rect((0, 0.5), None, (320, 26), (280, 70)), text(caption_text, 52, INK)]),
        obj("Count", [rect((0, 0.5), None, (320, -34), (280, 60)), text("", 40, GREY),
                      {"type": "ShowInfo1", "fields": {"typename": info}}]),
        shop_offer("Buy", "shopBuy" + name, operation, index, [
            icon("Coin", "coin", (-80, 0), (70, 70)),
            caption("Label", "1000", (30, 0), (160, 70), 52, "#FFFFFF", amin=(0.5, 0.5))]),
    ])


def shop():
    video_rows = [
        ("VideoCoins", "shopVideoCoins", "AddMoney", "coin", "看视频得2000金币", 380),
        ("VideoHeart", "shopVideoHeart", "AddHeart", "heart", "看视频得1点体力", 220),
    ]
    videos = [obj(name, [rect((0.5, 0), None, (0, y), (960, 140)),
                         image("button", GREEN, sliced=True), {"type": "Button"},
                         {"type": "MyShop"},
                         {"type": "MyShopButton", "fields": {"operation": operation}}], [
        icon("Icon", sprite, (90, 0), (96, 96), (0, 0.5)),
        caption("Label", caption_text, (50, 0), (760, 80), 52, "#FFFFFF", amin=(0.5, 0.5))],
        oid) for name, oid, operation, sprite, caption_text, y in video_rows]
    return obj("UIShop", [stretch(), group(), {"type": "UIShop", "fields": {
        "canvasGroup": "@uiShop", "btnClose": "@shopClose"}}], [
        obj("Back", [rect((0, 0), (1, 1), (0, 0), (0, 0)), image(color="#141A26F2")]),
        safe("Safe", [
            caption("Title", "商店", (0, -190), (600, 120), 90, GOLD, amin=(0.5, 1)),
        ]),
        *[shop_row(i, row) for i, row in enumerate(SHOP_ROWS)],
        *videos,
        button("BtnClose", "shopClose", "关闭", (0, 90), (320, 100), GREY, caption_size=48),
    ], "uiShop")


HOST_BUTTONS = [
    # kind, caption, x
    # The two that every Chinese channel shows sit in the middle.
    ("MOREGAME", "更多游戏", -375),
    ("YINSI", "隐私", -125),
    ("EXIT", "退出", 125),
    ("KEFU", "客服", 375),
]


def host_buttons():
    """The host's buttons along the bottom of home; each shows only where the channel wants."""
    row = [obj(kind, [rect((0.5, 0), None, (x, 300), (230, 90)),
                      image("button", PILL, sliced=True), {"type": "Button"},
                      {"type": "ButtonMgr", "fields": {"name": kind}}],
               [label(caption_text, 40)]) for kind, caption_text, x in HOST_BUTTONS]
    lang = obj("LANG", [rect((0.5, 0), None, (0, 180), (300, 90)),
                        image("button", PILL, sliced=True), {"type": "Button"},
                        {"type": "ButtonMgr", "fields": {"name": "LANG"}},
                        {"type": "ChangeLangButton"}], [language_label(40)])
    # No REWARD button: its video pays nothing but a log line, so home offers none.
    return row + [lang]


def age_badge():
    """The age rating under the heart bar; in the safe area, as the bar is, so a notch that
    pushes the bar down pushes the badge with it."""
    return obj("AGE", [rect((0, 1), None, (40, -170), (140, 140), (0, 1)),
                       {"type": "Image", "fields": {"sprite": "My/Textrues/8",
                                                    "raycastTarget": False,
                                                    "preserveAspect": True}},
                       {"type": "ButtonMgr", "fields": {"name": "AGE"}}])


def booster(name, oid, prop, sprite, level):
    p = oid
    return obj(name, [rect((0.5, 0), None, BOOSTER_POS[prop], (210, 210)),
                      image("button", "#3B4B6E", sliced=True), {"type": "Button"},
                      {"type": "PropButton", "fields": {
                          "button": "@" + p, "iconImage": "@" + p + "Icon",
                          "usesText": "@" + p + "Uses", "levelText": "@" + p + "Level",
                          "addObject": "@" + p + "Add", "countObject": "@" + p + "Count",
                          "lockMask": "@" + p + "Lock", "propType": prop,
                          "requiredLevel": level}}], [
        obj("Icon", [rect((0.5, 0.5), None, (0, 6), (150, 150)),
                     image(sprite, raycast=False, aspect=True)], oid=p + "Icon"),
        obj("Count", [rect((1, 1), None, (-16, -16), (76, 76)), image("badge", raycast=False)],
            [obj("Uses", [stretch(), text("3", 44, INK)], oid=p + "Uses")], p + "Count"),
        obj("Add", [rect((1, 1), None, (-16, -16), (76, 76)),
                    image("badge_plus", raycast=False)], oid=p + "Add", active=False),
        obj("Lock", [stretch(), image("button", "#141A26D0", sliced=True, raycast=False)],
            [obj("LockIcon", [rect((0.5, 0.5), None, (0, 20), (100, 100)),
                              image("lock", raycast=False, aspect=True)]),
             obj("Level", [rect((0.5, 0), None, (0, 34), (200, 56)), text("Lv.1", 40, GOLD)],
                 oid=p + "Level")], p + "Lock", active=False),
    ], oid)


def freeze_countdown():
    """The freeze's seconds left, an ice-blue strip to the right of the clock."""
    return obj("FreezeCountdown", [rect((1, 0.5), None, (12, 0), (150, 90), (0, 0.5)),
                                   image("button", "#3FA9E0", sliced=True, raycast=False)], [
        icon("Icon", "booster_freeze", (40, 0), (60, 60), (0, 0.5)),
        obj("Seconds", [rect((0, 0), (1, 1), (34, 0), (-68, 0)), text("20", 52)],
            oid="freezeSeconds"),
    ], "freezeCountdown", active=False)


BOOSTER_POS = {"Freezing": (-375, 190), "Hammer": (-125, 190), "Magic": (125, 190),
               "Hint": (375, 190)}


def game():
    return obj("UIGame", [stretch(), group(), {"type": "UIGame", "fields": {
        "txtLevel": "@gameLevel", "btnFreezing": "@btnFreezing", "btnHammer": "@btnHammer",
        "btnMagic": "@btnMagic", "btnHint": "@btnHint", "btnSetting": "@gameSetting", "replayBtn": "@gameReplay",
        "timerText": "@gameTime", "freezingBackground": "@freezeBackground",
        "freezingBanner": "@freezeBanner", "freezingCountdown": "@freezeCountdown",
        "freezingSecondsText": "@freezeSeconds", "boosterPanel": "@boosterPanel",
        "boosterText": "@boosterText", "boosterIcon": "@boosterIcon",
        "magicIcon": "sprites/ui/booster_magic", "hammerIcon": "sprites/ui/booster_hammer",
        "closeBoosterPanel": "@boosterClose"}}], [
        # An icy tint over the board while the clock is frozen; it lets presses through.
        obj("FreezingBackground", [stretch(), image(color="#7FD4FF30", raycast=False)],
            oid="freezeBackground", active=False),
        safe("Safe", [
            caption("TxtLevel", "", (0, -48), (500, 80), 56, "#FFFFFF", "gameLevel",
                    (0.5, 1)),
            obj("Clock", [rect((0.5, 1), None, (0, -140), (250, 90), (0.5, 1)),
                          image("button", PILL, sliced=True, raycast=False),
                          {"type": "ClockWarning", "fields": {
                              "clockText": "@gameTime", "warningColor": "#FF5A4E",
                              "warningSeconds": 10}}],
                [obj("Text", [stretch(), text("00:00", 56, GOLD)], oid="gameTime"),
                 freeze_countdown()]),
            obj("FreezingBanner", [rect((0.5, 1), None, (0, -240), (420, 70), (0.5, 1)),
                                   image("button", "#3FA9E0", sliced=True, raycast=False)],
                [label("时间冻结中", 44)], "freezeBanner", active=False),
            coin_display("GameCoins", "gameCoins", "gameCoins", True),
            button("BtnSetting", "gameSetting", "暂停", (-40, -170), (190, 90), BLUE, (1, 1),
                   44, pivot=(1, 1), key="game_pause"),
            button("ReplayBtn", "gameReplay", "重玩", (40, -170), (190, 90), BLUE, (0, 1), 44,
                   pivot=(0, 1)),
        ]),
        booster("BtnFreezing", "btnFreezing", "Freezing", "booster_freeze", 1),
        booster("BtnHammer", "btnHammer", "Hammer", "booster_hammer", 2),
        booster("BtnMagic", "btnMagic", "Magic", "booster_magic", 3),
        booster("BtnHint", "btnHint", "Hint", "booster_hint", 4),
        obj("BoosterPanel", [rect((0.5, 0), None, (0, 190), (960, 230)),
                             image("card", "#FFFFFF", sliced=True)], [
            obj("Icon", [rect((0, 0.5), None, (110, 0), (150, 150)),
                         image("booster_hammer", raycast=False, aspect=True)],
                oid="boosterIcon"),
            obj("Text", [rect((0.5, 0.5), None, (-20, 0), (520, 100)), text("", 44, INK)],
                oid="boosterText"),
            button("Close", "boosterClose", "取消", (-30, 0), (170, 100), GREY, (1, 0.5), 44,
                   pivot=(1, 0.5)),
        ], "boosterPanel", active=False),
    ], "uiGame")


def tutorial():
    hand_path = {"length": 1.6, "wrapMode": "Loop", "curves": [
        {"path": "Hand", "property": "AnchoredPosition", "smooth": True, "keys": [
            {"time": 0, "value": [40, -60]}, {"time": 0.8, "value": [40, 200]},
            {"time": 1.6, "value": [40, -60]}]}]}
    return obj("UITutorial", [stretch(), group(), {"type": "UITutorial",
                                                   "fields": {"label": "@tutorialLabel"}},
                              {"type": "Animation", "fields": {"clip": hand_path}}], [
        obj("Hint", [rect((0.5, 0), None, (0, 400), (900, 90)),
                     image("button", "#1B2433C0", sliced=True, raycast=False)],
            [label("按住方块, 拖到同色的门", 46)], "tutorialLabel"),
        obj("Hand", [rect((0.5, 0.5), None, (40, -60), (150, 190), (0.2, 0.9)),
                     image("hand", raycast=False, aspect=True)]),
    ], "uiTutorial")


def success():
    h = 1060
    return obj("UIGameSuccess", [stretch(), group(), {"type": "UIGameSuccess", "fields": {
        "uiLevel": "@successLevel", "uiTextReward": "@successReward",
        "uiTextX2Reward": "@successX2", "btnHome": "@successHome", "btnX2Coin": "@successX2Btn",
        "btnContinue": "@successContinue", "rewardCoins": 40, "confetti1": "@confetti1",
        "confetti2": "@confetti2", "textCanvas": "@successTexts",
        "coinTemplate": "templates/ui/Coin", "coinBar": "@coinDisplayIcon", "coinCount": 10,
        "spreadRadius": 120, "flyDuration": 1, "delayBetweenCoins": 0.1}}], [
        dim(),
        card(h, [
            obj("Ribbon", [rect((0.5, 1), None, (0, 60), (620, 150), (0.5, 1)),
                           image("button", ORANGE, sliced=True, raycast=False)],
                [label("过关!", 84)]),
            caption("UiLevel", "", (0, -150), (600, 90), 60, INK, "successLevel", (0.5, 1)),
            obj("Texts", [rect((0.5, 1), None, (0, -260), (700, 150), (0.5, 1)),
                          {"type": "CanvasGroup", "fields": {"alpha": 0}}], [
                caption("Caption", "奖励金币", (-150, 0), (300, 80), 52, GREY, amin=(0.5, 0.5)),
                icon("Coin", "coin", (40, 0), (90, 90)),
                caption("UiTextReward", "", (150, 0), (160, 90), 72, "#E0A020", "successReward",
                        (0.5, 0.5)),
            ], "successTexts"),
            obj("BtnX2Coin", [rect((0.5, 0), None, (0, 420), (620, 160)),
                              image("button", GREEN, sliced=True), {"type": "Button"},
                              {"type": "CanvasGroup", "fields": {"alpha": 0}}], [
                caption("Label", "看视频 双倍领取", (0, 24), (600, 70), 52, "#FFFFFF",
                        amin=(0.5, 0.5)),
                caption("UiTextX2Reward", "", (30, -36), (200, 60), 48, GOLD, "successX2",
                        (0.5, 0.5)),
                icon("Coin", "coin", (-60, -36), (56, 56)),
            ], "successX2Btn"),
            obj("BtnContinue", [rect((0.5, 0), None, (0, 240), (620, 150)),
                                image("button", ORANGE, sliced=True), {"type": "Button"},
                                {"type": "CanvasGroup", "fields": {"alpha": 0}}],
                [label("继续", 72)], "successContinue"),
            button("BtnHome", "successHome", "主页", (0, 90), (300, 100), BLUE, caption_size=52),
        ]),
        # After the dim and the card: the confetti fly over both.
        confetti("Confetti1", "confetti1", 0, 0.3),
        confetti("Confetti2", "confetti2", 1, -0.3),
    ], "uiSuccess")


def out_of_time():
    h = 900
    return dialog("UIOutOfTime", "uiOutOfTime", "UIOutOfTime", {
        "btnClose": "@outClose", "btnContinueByCoin": "@outCoin",
        "btnContinueByAds": "@outAds"}, h, [
        title("时间到!", h, "#D04A3A"),
        caption("Caption", "再加20秒, 继续挑战", (0, 600), font=54, color=INK),
        obj("BtnContinueByCoin", [rect((0.5, 0), None, (0, 420), (640, 150)),
                                  image("button", ORANGE, sliced=True), {"type": "Button"}], [
            icon("Coin", "coin", (-170, 0), (84, 84)),
            caption("Label", "1000  +20秒", (40, 0), (420, 80), 60, "#FFFFFF",
                    amin=(0.5, 0.5))], "outCoin"),
        button("BtnContinueByAds", "outAds", "看视频  +20秒", (0, 250), (640, 140), GREEN,
               caption_size=56),
        button("BtnClose", "outClose", "放弃", (0, 90), (300, 100), GREY, caption_size=52),
    ])


def game_fail():
    h = 760
    return dialog("UIGameFail", "uiGameFail", "UIGameFail", {
        "btnReplay": "@failReplay", "btnHome": "@failHome"}, h, [
        title("挑战失败", h, "#D04A3A"),
        icon("Heart", "heart", (-260, 500), (90, 90), (0.5, 0)),
        caption("Caption", "-1  重玩或回家都将消耗", (50, 500), (500, 80), 46, INK,
                amin=(0.5, 0)),
        button("BtnReplay", "failReplay", "重玩", (0, 260), (560, 150), ORANGE, caption_size=68),
        button("BtnHome", "failHome", "主页", (0, 90), (300, 100), BLUE, caption_size=52),
    ])


def replay():
    h = 700
    return dialog("UIReplay", "uiReplay", "UIReplay", {
        "replayBtn": "@replayYes", "closeBtn": "@replayNo"}, h, [
        title("重新开始?", h),
        caption("Caption", "重玩将消耗1点体力", (0, 420), font=50, color=INK),
        button("ReplayBtn", "replayYes", "重玩", (0, 240), (560, 150), ORANGE, caption_size=68),
        button("CloseBtn", "replayNo", "继续游戏", (0, 80), (360, 110), BLUE, caption_size=52),
    ])


def revive():
    h = 760
    return dialog("UIRevive", "uiRevive", "UIRevive", {
        "btnPlayByAd": "@reviveAd", "btnPlayByCoin": "@reviveCoin",
        "btnClose": "@reviveClose"}, h, [
        title("复活", h),
        obj("BtnPlayByCoin", [rect((0.5, 0), None, (0, 420), (600, 150)),
                              image("button", ORANGE, sliced=True), {"type": "Button"}], [
            icon("Coin", "coin", (-160, 0), (84, 84)),
            caption("Label", "900  复活", (40, 0), (380, 80), 60, "#FFFFFF", amin=(0.5, 0.5))],
            "reviveCoin"),
        button("BtnPlayByAd", "reviveAd", "看视频复活", (0, 250), (600, 140), GREEN,
               caption_size=56),
        button("BtnClose", "reviveClose", "放弃", (0, 90), (300, 100), GREY, caption_size=52),
    ])


def heart_info():
    h = 900
    return dialog("UIHeartInfo", "uiHeartInfo", "UIHeartInfo", {
        "uiHeartCount": "@infoCount", "uiTimerObject": "@infoTimer",
        "timerText": "@infoTimerText", "uiBtnAd": "@infoAd", "uiBtnCoin": "@infoCoin",
        "uiBtnClose": "@infoClose"}, h, [
        title("体力", h),
        obj("Heart", [rect((0.5, 0), None, (0, 570), (180, 180)),
                      image("heart", raycast=False, aspect=True)],
            [obj("Count", [rect((0, 0), (1, 1), (0, 6), (0, 0)), text("", 80)],
                 oid="infoCount")]),
        obj("Timer", [rect((0.5, 0), None, (0, 450), (700, 70))], [
            caption("Caption", "下一次恢复", (-110, 0), (320, 70), 46, GREY, amin=(0.5, 0.5)),
            caption("Text", "", (130, 0), (220, 70), 52, INK, "infoTimerText", (0.5, 0.5))],
            "infoTimer"),
        obj("BtnBuyHeart", [rect((0.5, 0), None, (0, 270), (640, 150)),
                            image("button", ORANGE, sliced=True), {"type": "Button"}], [
            icon("Coin", "coin", (-240, 0), (84, 84)),
            caption("Label", "1000  补满体力", (50, 0), (440, 80), 56, "#FFFFFF",
                    amin=(0.5, 0.5))], "infoCoin"),
        button("BtnAd", "infoAd", "看视频", (-150, 90), (280, 100), GREEN, caption_size=48),
        button("BtnClose", "infoClose", "关闭", (150, 90), (280, 100), GREY, caption_size=48),
    ])


def tip():
    """A level's tip: a card with one line, dismissed by a tap anywhere on the screen."""
    h = 460
    return dialog("UITip", "uiTip", "UITip", {"txtTip": "@tipText", "btnDismiss": "@tipDismiss"},
                  h, [
        caption("Title", "小提示", (0, h / 2 - 80), (760, 90), 60, ORANGE, amin=(0.5, 0.5)),
        # The longest tip, in either language, fits at this size.
        caption("Text", "", (0, 200), (820, 100), 42, INK, "tipText"),
        caption("Dismiss", "点击任意处继续", (0, 50), (760, 70), 40, GREY),
        # Over the dim and the card: the whole screen takes the tap.
        obj("Dismiss", [rect((0.5, 0.5), None, (0, -60), (2400, 3000)),
                        image(color="#00000000"), {"type": "Button"}], oid="tipDismiss"),
    ])


def toast():
    return obj("UIToast", [rect((0.5, 0), None, (0, 620), (900, 110)),
                           {"type": "CanvasGroup", "fields": {
                               "alpha": 0, "interactable": False, "blocksRaycasts": False}},
                           {"type": "UIToast", "fields": {
                               "uiToast": "@uiToast", "uiTxt": "@toastText",
                               "uiBack": "@toastBack"}}],
               [obj("Back", [rect((0.5, 0.5), None, (0, 0), (900, 110)),
                             image("button", "#1B2433E0", sliced=True, raycast=False)],
                    [obj("Text", [stretch(), text("", 46)], oid="toastText")], "toastBack")],
               "uiToast")


def canvas():
    return {
        "name": "Canvas", "id": "canvas",
        "components": [{"type": "UIManager", "fields": {
            "uiGame": "@uiGame", "uiHome": "@uiHome", "uiRevive": "@uiRevive",
            "uiOutOfTime": "@uiOutOfTime", "uiGameFail": "@uiGameFail",
            "uiGameSuccess": "@uiSuccess", "barHeartManager": "@heartBar",
            "uiHeartInfo": "@uiHeartInfo", "uiToast": "@uiToast", "uiTutorial": "@uiTutorial",
            "uiCoinDisplay": "@uiCoinDisplay", "uiHeartDisplay": "@uiHeartDisplay",
            "uiReplay": "@uiReplay", "uiShop": "@uiShop", "uiSetting": "@uiSetting",
            "uiBuyItem": "@uiBuyItem", "uiTip": "@uiTip"}}],
        "children": [
            home(),
            game(),
            tutorial(),
            # Hearts at the top left over home and play alike.
            safe("HeartBarArea", [heart_counter("HeartBar", "heartBar", "BarHeartManager",
                                                "bar", True)]),
            success(),
            out_of_time(),
            game_fail(),
            replay(),
            revive(),
            heart_info(),
            shop(),
            buy_item(),
            setting(),
            tip(),
            # The counters that come over the dialogs that sell with coins or hearts.
            safe("DisplaysArea", [
                heart_counter("UIHeartDisplay", "uiHeartDisplay", "UIHeartDisplay", "panel",
                              False),
                coin_display("UICoinDisplay", "uiCoinDisplay", "coinDisplay", False,
                             "coinDisplayIcon"),
            ]),
            toast(),
        ],
    }


CONFETTI_COLOURS = ["#FFD66B", "#FF7AA8", "#5CCB6B", "#57A0FF", "#B77BFF", "#FF8C33"]


def confetti(name, oid, corner, toward):
    """Paper thrown up from a bottom corner of the screen, leaning `toward` its middle."""
    return obj(name, [rect((corner, 0), None, (0, 120), (10, 10)), {"type": "UIConfetti",
               "fields": {"pieceSprite": "sprites/ui/confetti_piece", "pieceCount": 45,
                          "colors": CONFETTI_COLOURS, "direction": [toward, 1],
                          "spreadAngle": 40}}], oid=oid)


def main():
    scene = json.loads(SCENE.read_text(encoding="utf-8"))
    # The win's confetti were once particles beside the Canvas; they are widgets in it now.
    keep = [o for o in scene["objects"] if o.get("name") not in ("Canvas", "Confetti1",
                                                                  "Confetti2")]
    for o in keep:
        if o.get("name") == "PropManager":
            o["components"] = [{"type": "PropManager", "fields": {
                "freezingBoosterIcon": "sprites/ui/booster_freeze",
                "hammerBoosterIcon": "sprites/ui/booster_hammer",
                "magicBoosterIcon": "sprites/ui/booster_magic",
                "hintBoosterIcon": "sprites/ui/booster_hint",
                "propBtn": ["@btnFreezing", "@btnHammer", "@btnMagic", "@btnHint"]}}]
    scene["objects"] = keep + [canvas()]
    SCENE.write_text(json_layout.dumps(scene) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
