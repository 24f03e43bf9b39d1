#!/usr/bin/env python3
"""Writes data/names/BotNames.json, the 784 names that bots carry.

The table is laid out in blocks by kind so that generated rankings look like a
crowd from many countries. The East Asian block and a group of 16 handles are
repeated on purpose: every entry is drawn with the same chance, so repeating a
name makes it (and its kind) more frequent.

Run from the checkout's root:  python3 tools/names/make_bot_names.py
"""
import json
import pathlib
import sys

WESTERN = """
Bob Kate Mike Emma Jack Olivia Liam Noah Ava Mia Ethan Chloe Ryan Grace Tyler
Lily Owen Zoe Dylan Ella Mason Ruby Caleb Hannah Logan Nora Jake Abby Evan Leah
Sam Amy Ben Lucy Tom Molly Max Ivy Luke Sadie Adam Jenna Cody Megan Derek Holly
Brady Paige Connor Tessa Shane Brooke Gavin Jade Trent Kelsey Wyatt Skye Colin
Piper Dean Hazel Reid Violet Hank Daisy Glen June Alec Fiona Laura Julia Anna
Lucas Marco Nate Elise Rory Sophie Kyle Maddie Ross Naomi Troy Carly Boyd Wendy
Clint Rosie Dale
""".split()
WESTERN_SUFFIXED = [
    "Zac_32", "Jess99", "Timmy_7", "Kev_2008", "Lexi_x", "Matt23", "Ally_B",
    "Dan_the_man", "Rick_01", "Bella22", "Josh_44", "Gina_k", "Tony7", "Sara_88",
    "Nick_9",
]
JOKE_WORDS = ["Pickles", "Noodle", "Sir Burp", "Grandpa", "Cheesy", "Wobble", "Meatball"]
UPPER = [
    "JOHN", "MARY", "STEVE", "LINDA", "FRANK", "DONNA", "GARY", "SUSAN", "BRUCE",
    "KAREN", "CARL", "NANCY", "PETE", "JUDY", "EARL", "BETTY", "YOUR GRANDMA",
    "NO MERCY", "GG EZ", "BIG DADDY", "MOM SAYS HI", "NOT A BOT", "LOL",
    "HELLO THERE", "SORRY NOT SORRY", "TOO EASY", "WATCH ME", "COME AT ME",
    "NICE TRY", "MR PRESIDENT", "BOOM", "OK BOOMER",
]

GAMER = [
    "Player", "Player123", "xXSniperXx", "NoScopeKid", "ProGamer_01", "ShadowNinja",
    "LagMaster", "TryHard3000", "ClutchKing", "FragQueen", "PixelPunk", "GlitchHunter",
    "ToxicTurtle", "CampingCarl", "RespawnRita", "AFK_Andy", "NerfMe", "QuickScope",
    "BotSlayer", "HeadshotHal", "LootGoblin", "SpeedRunner", "CritHit", "Ezpz_Lemon",
    "ComboBreaker", "OneTapTom", "MainCharacter", "KeyboardHero", "MouseWizard",
    "GGnoRE", "SweatLord", "CtrlAltDefeat", "RageQuitter", "Lvl99Boss", "XP_Farmer",
    "Mr.Wiggles", "Dr.Bounce", "Mr.Fancypants", "Ms.Tenacious", "Sir.Loin",
    "Capt.Obvious", "Lord.Nibbles", "Mr.Parsimonious", "Dr.Hoopsalot", "Ms.Swishy",
    "Prof.Rebound", "Mr.Clutch", "Lady.Layup", "Baron.Von.Ball", "NightOwl_22",
]
FANTASY = [
    "Eowaord777", "Thalrin42", "Zyndra88", "Korthak01", "Elvarian9", "Myrrendel5",
    "Quorvis77", "Brannok33", "Ysolde2k", "Faelith12", "Drovan616", "Velkaris3",
    "Orrund54", "Sylthea7", "Garrik1989", "Nymeriox21", "Talvash8", "Ulmira64",
    "Caedros11", "Wyndral400", "Phaelon2", "Istrav99", "Morwyn13", "Renthak7",
    "Elidor555", "Zorvath10", "Ashkeli44", "Brimvel6", "Quillan30", "Xandor88",
    "Lyraen17", "Torvik2020", "Aelwyn3", "Durnak71", "Fenwraith8", "Grimsel19",
    "Hollis777", "Iridae5", "Jorvenn12", "Kaelor27", "Lothrim9", "Mirelda4",
    "Nostrix66", "Olvaran1", "Pryndis23", "Rhovane80", "Sereth15", "Tavrok3000",
    "Vaelith6", "Wrenmoor9",
]
RARE_WORDS = [
    "Speleothem", "Petrichor", "Defenestrate", "Susurrus", "Quixotic", "Ineffable",
    "Sonder", "Vellichor", "Lagniappe", "Tatterdemalion", "Bumfuzzle", "Cattywampus",
    "Flibbertigibbet", "Gobbledygook", "Kerfuffle", "Lollygag", "Snollygoster",
    "Widdershins", "Brouhaha", "Hullabaloo", "Nincompoop", "Skedaddle", "Taradiddle",
    "Collywobbles", "Absquatulate", "Gongoozler", "Erinaceous", "Pulchritude",
    "Borborygmus", "Mumpsimus", "Syzygy", "Apricity", "Ephemeral", "Halcyon",
    "Mellifluous", "Serendipity", "Limerence", "Nefarious", "Obelus", "Quire",
    "Zenzizenzic", "Scofflaw", "Whippersnapper",
    "Cacophony", "Discombobulate", "Phosphene", "Sesquipedalian", "Crepuscular",
    "Oubliette", "Nudiustertian", "Agastopia", "Brabble", "Quockerwodger",
]

CHINESE_LATIN = ["Xue Xia", "Li Wei", "Zhang Min", "Wang Fang", "Chen Jie", "Liu Yang"]
CJK = [
    # Chinese given names
    "芷若", "子涵", "浩然", "梓萱", "雨桐", "俊杰", "欣怡", "宇轩", "思远", "佳琪", "明轩",
    "诗涵", "天佑", "梦瑶", "志强", "晓东", "婉清", "嘉怡", "博文", "若曦", "一鸣", "美玲",
    # Japanese given names, in kana and in kanji; one was typed with a trailing comma
    "あすか", "さくら", "ゆうき", "はると", "ひなた", "ひまり,", "そうた", "ゆい", "れん",
    "かえで", "みなと", "健太", "翔太", "美咲", "陽菜", "大輝", "結衣", "拓海", "彩花",
    "颯太", "優奈", "悠真",
]

HOOP_LEGENDS = [
    "SlamBaron", "CaptainGlass", "HoopHermit", "AlleyOopAl", "FadeawayFred",
    "DoubleDoubleD", "PostPapa", "ZoomCrossover", "SkyPilot", "BaronOfBoards",
    "MrTripleDouble", "GlideMaster", "KingOfTheKey", "ChairmanDunk",
    "SquigglePup", "MoonMoose", "PicklePirate", "Sir Wobbles", "DuckDynamo",
    "TurboTortoise",
]

ROMANCE = [
    "Patrícia", "Océane", "João", "Inês", "Gonçalo", "Beatriz", "Tomás", "Mariana",
    "Sebastião", "Leonor", "Rodrigo", "Matilde", "Joaquim", "Luísa", "Fábio",
    "Conceição", "Margarida", "Vitória", "Renée", "Chloé", "Élodie", "Théo", "Léa",
    "Maëlle", "Benoît", "Jérôme", "Hélène", "Amélie", "Zoé", "Anaïs", "Loïc", "Gaëlle",
    "Céline", "François", "Noémie", "Clément", "Giulia", "Matteo", "Niccolò",
    "Lorenzo", "Chiara", "Federica", "Alessio", "Ludovica", "Gianluca", "Francesca",
    "Raffaele", "Simona",
    # the same spelling is also an English first name above
    "Laura", "Julia", "Marco", "Anna", "Lucas",
]

NICKNAMES = [
    "HotShot", "Swish", "BallQueen", "Buckets", "Baller", "Dunk", "Player",
    "SplashKid", "BrickLayer", "Rimshot", "NothingButNet", "AnkleBreaker",
    "Crossover", "Posterizer", "GlassCleaner", "Sixth Man", "Dime Dropper",
    "Cherry Picker", "Air Ball", "Hang Time", "Floater", "Fadeaway", "Euro Step",
    "Triple Dub", "Big Cheese", "Mr.Sprinkles", "Captain Fizz", "Agent Noodle",
    "Bandit", "Maverick", "Goose", "Iceman", "Rocket", "Blaze", "Turbo", "Scooter",
    "Sparky", "Bubbles", "Tank", "Gizmo", "Pancake", "Waffles", "Biscuit", "Ghost",
    "Ninja", "Viper", "Cobra", "Falcon", "Mongoose", "Chomper", "Rascal", "Kiddo",
    "Champ", "Ace", "Boss", "Chief", "Duke", "Lucky", "Slick", "Smooth", "Zoom",
    "Hops", "Springs", "Bounce", "Buzzer Beater", "Dagger", "Microwave", "Sniper",
    "Splash Sister", "Oven Mitt", "Big Shot Bob", "Lil Dribbler", "Court Jester",
    "Hoop Dreamer", "Net Ninja", "Brick Wall", "Tin Man Jr", "Space Cadet",
    "Captain Hook", "Bad Wolf", "Cookie Crumbs", "Big Birdie", "Road Runner",
    "Sly Coyote", "Jelly Bean", "Peanut", "Cupcake", "Meatbal1", "Popcorn",
    "Pretzel", "Tater Tot", "Nacho",
]

JOKE_HANDLES = [
    "NotYourDad", "IAmNotABot", "MomGetOffPC", "ShotClock0", "SirMissesALot",
    "BrickCity", "NoHandsNed", "LaggyLarry", "GrandpaJumps", "ImOnFire",
    "Cao Lan", "Pan Rui", "Ye Qing", "Jiang Tao",
]
GROUP_16 = [
    "Zhou Yu", "Huang Lin", "Sun Hao", "Zhao Qing", "Wu Ting", "Xu Ming", "Ma Jun",
    "Hu Xin", "Guo Rui", "Lin Feng", "He Yan", "Gao Bo", "Luo Yi", "Song Jia",
    "Tang Kai", "Deng Hui",
]

CLOSING = [
    "Korvane", "KorvaneNr1", "Player", "Swish", "HotShot", "Baller", "Buckets", "Dunk",
    "AndOne", "Bank Shot", "Board Man", "Coast2Coast", "DeepThree", "FullCourt",
    "Heat Check", "IsoJoe", "MidRangeMo", "NetBurner", "OnFire", "PickAndRoll",
    "Quadruple", "RainMaker", "ShotBlocker", "TipIn Tim", "UpAndUnder", "Vertical",
    "Windmill", "XtraPoint", "ZoneBuster", "BenchWarmer", "CouchCoach", "SnackTime",
    "NapQueen", "Dribble Dad", "Free Throw Flo", "Nana Hoops", "Uncle Layup",
    "BrickOrTreat", "Hoopsie Daisy", "Traveling Tim", "Double Dribble", "Sky Hooker",
]


def build():
    east_asian_46 = CHINESE_LATIN[-2:] + CJK
    blocks = [
        ("western", WESTERN + WESTERN_SUFFIXED + JOKE_WORDS + UPPER, 144),
        ("handles", GAMER + FANTASY + RARE_WORDS, 153),
        ("east asian", CHINESE_LATIN + CJK, 50),
        ("hoop legends", HOOP_LEGENDS, 20),
        ("romance", ROMANCE, 53),
        ("nicknames", NICKNAMES, 92),
        ("jokes", JOKE_HANDLES + GROUP_16, 30),
        ("repeats", east_asian_46 * 2 + GROUP_16 + east_asian_46 * 2, 200),
        ("closing", CLOSING, 42),
    ]
    names = []
    for label, entries, size in blocks:
        if len(entries) != size:
            sys.exit(f"block '{label}' has {len(entries)} entries, expected {size}")
        names.extend(entries)
    check(names, east_asian_46)
    return names


def check(names, east_asian_46):
    problems = []
    if len(names) != 784:
        problems.append(f"{len(names)} names, expected 784")
    distinct = len(set(names))
    if distinct != 572:
        problems.append(f"{distinct} distinct names, expected 572")
    for n in names:
        if not 2 <= len(n) <= 15:
            problems.append(f"'{n}' is {len(n)} characters long")
        if n == "YOU":
            problems.append("'YOU' is the player's own nick")
    for n in east_asian_46:
        if names.count(n) != 5:
            problems.append(f"'{n}' occurs {names.count(n)} times, expected 5")
    for n in GROUP_16:
        if names.count(n) != 2:
            problems.append(f"'{n}' occurs {names.count(n)} times, expected 2")
    if names.count("Player") != 3:
        problems.append("'Player' must occur 3 times")
    if problems:
        sys.exit("\n".join(problems))


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = root / "data" / "names" / "BotNames.json"
    out.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps({"names": build()}, ensure_ascii=False, indent=0)
    out.write_text(text + "\n", encoding="utf-8")
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
