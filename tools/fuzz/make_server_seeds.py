#!/usr/bin/env python3
"""Writes the seed corpus of server_fuzz: every request from a player of the level it needs, in
the world the target makes at start-up (content on map 1), and a few exchanges between players. Run from anywhere: python3 tools/fuzz/make_server_seeds.py"""

import pathlib

SEP = "\x00"
END = "\xed"
HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "server_corpus"


def req(name, *fields):
    return name + SEP + "".join(str(f) + SEP for f in fields) + END


def send(player, *messages):
    return f"{player}" + "".join(messages)


def enter(player):
    return [f"E{player}"] * 3


def seed(header, *steps):
    lines = [header]
    for step in steps:
        lines += step if isinstance(step, list) else [step]
    return "\n".join(lines) + "\n"


def world(header, *steps):
    """Players 1 and 2 already in the world (header letters), at the levels given."""
    letters = "".join(chr(ord("a") + int(c)) if i < 2 else c for i, c in enumerate(header))
    return seed(letters, *steps)


def map_upload(right=3):
    fields = ["1", "Edited", "0", "1", "0", "0", "0", str(right), "2", "1", "8", "6", "0"]
    for y in range(12):
        for x in range(16):
            fields += ["2", "0", "0", "0", "1" if (x, y) == (4, 4) else "0", "0", "0", "0"]
    return req("MAPDATA", *fields + ["1", "0", "0", "0", "0"])


SEEDS = {
    # The account stage.
    "getclasses": seed("0000", send(1, req("getclasses"))),
    "newaccount": seed("0000", send(1, req("newaccount", "Newcomer", "hunter2")),
                       send(1, req("login", "Newcomer", "hunter2", 0, 0, 1)),
                       send(1, req("addchar", "Wanda", 1, 1, 2)),
                       send(1, req("login", "Newcomer", "hunter2", 0, 0, 1)),
                       send(1, req("usechar", 2)), "E1"),
    "delaccount": seed("0000", send(1, req("delaccount", "player1", "secret1"))),
    "login": seed("0000", send(1, req("login", "player2", "secret2", 0, 0, 1))),
    "addchar": seed("0000", "E1", send(1, req("addchar", "Second", 0, 0, 2))),
    "delchar": seed("0000", "E1", send(1, req("delchar", 1))),
    "usechar": seed("0000", "E1", send(1, req("usechar", 1)), "E1"),
    # Chat and information.
    "saymsg": world("0000", send(1, req("saymsg", "hello there"))),
    "emotemsg": world("0000", send(1, req("emotemsg", "waves"))),
    "broadcastmsg": world("0000", send(1, req("broadcastmsg", "hear ye"))),
    "globalmsg": world("1000", send(1, req("globalmsg", "all of you"))),
    "adminmsg": world("1100", send(1, req("adminmsg", "staff only"))),
    "playermsg": world("0000", send(1, req("playermsg", "Hero2", "psst"))),
    "playerinforequest": world("2000",
                              send(1, req("playerinforequest", " Hero2"))),
    "whosonline": world("0000", send(1, req("WHOSONLINE"))),
    # Movement and maps.
    "playermove": world("4000", send(1, req("playermove", 3, 1)), "T",
                        send(1, req("playermove", 3, 2)), "T", send(1, req("playermove", 2, 1))),
    "playerdir": world("0000", send(1, req("playerdir", 2))),
    "requestnewmap": world("4000", send(1, req("playermove", 0, 1)), "T",
                           *[step for _ in range(7) for step in (send(1, req("playermove", 3, 1)),
                                                                 "T")],
                           send(1, req("requestnewmap", 3)), "E1"),
    "needmap": seed("0000", enter(1)[:2], send(1, req("needmap", "no"))),
    "warpmeto": world("2000", send(1, req("WARPMETO", " Hero2"))),
    "warptome": world("2000", send(1, req("WARPTOME", " Hero2"))),
    "warpto": world("2000", send(1, req("WARPTO", 7)), "E1"),
    "setsprite": world("2000", send(1, req("SETSPRITE", 12))),
    "mapdata": world("4000", send(1, req("REQUESTEDITMAP")), send(1, map_upload())),
    "maprespawn": world("4000", send(1, req("MAPRESPAWN"))),
    "mapreport": world("2000", send(1, req("mapreport"))),
    "requestlocation": world("2000", send(1, req("REQUESTLOCATION"))),
    # Items.
    "useitem": world("4000", send(1, req("playermove", 3, 1)), "T", send(1, req("mapgetitem")),
                     "T", send(1, req("playermove", 3, 1)), "T", send(1, req("mapgetitem")),
                     send(1, req("USEITEM", 2)), send(1, req("USEITEM", 2))),
    "mapgetitem": world("0000", send(1, req("playermove", 3, 1)), "T", send(1, req("mapgetitem"))),
    "mapdropitem": world("4000", send(1, req("playermove", 3, 1)), "T",
                         send(1, req("mapgetitem")), send(1, req("MAPDROPITEM", 1, 40)),
                         send(1, req("MAPDROPITEM", 1, 0))),
    # Combat, stats and spells.
    "attack": world("4000", enter(2), send(2, req("playerdir", 0)), send(2, req("attack")),
                    "T", "T", send(1, req("attack"))),
    "usestatpoint": world("0000", send(1, req("usestatpoint", 0))),
    "getstats": world("0000", send(1, req("getstats"))),
    "spells": world("0000", send(1, req("spells"))),
    "cast": world("4000", send(1, req("cast", 1)), send(1, req("search", 8, 5)),
                  send(1, req("cast", 1))),
    "search": world("0000", enter(2), send(1, req("search", 8, 6)), send(1, req("search", 3, 3))),
    # Parties and trade.
    "party": world("0000", send(1, req("PARTY", "Hero2")),
                  send(2, req("JOINPARTY")), send(1, req("saymsg", "hi")), send(2, req("LEAVEPARTY"))),
    "joinparty": world("0000", send(2, req("JOINPARTY"))),
    "leaveparty": world("0000", send(1, req("LEAVEPARTY"))),
    "trade": world("4000", send(1, req("trade"))),
    "traderequest": world("4000", send(1, req("playermove", 3, 1)), "T", send(1, req("mapgetitem")),
                          send(1, req("traderequest", 1))),
    "fixitem": world("4000", send(1, req("playermove", 3, 1)), "T",
                     send(1, req("playermove", 3, 1)), "T", send(1, req("mapgetitem")),
                     send(1, req("fixitem", 1))),
    # Administration.
    "kickplayer": world("1000", send(1, req("KICKPLAYER", "Hero2"))),
    "banlist": world("2000", send(1, req("BANLIST"))),
    "bandestroy": world("4000", send(1, req("BANDESTROY"))),
    "banplayer": world("2000", send(1, req("BANPLAYER", "Hero2")), "E2",
                      send(1, req("BANLIST"))),
    "setaccess": world("4000", send(1, req("SETACCESS", "Hero2", 3))),
    "setmotd": world("2000", send(1, req("SETMOTD", "New times")), "D1", enter(1)),
    # Catalogue editing.
    "requestedititem": world("3000", send(1, req("REQUESTEDITITEM"))),
    "edititem": world("4000", send(1, req("EDITITEM", 1))),
    "saveitem": world("3000", send(1, req("SAVEITEM", 4, "Axe", 9, 1, 20, 4, 0))),
    "requesteditnpc": world("3000", send(1, req("REQUESTEDITNPC"))),
    "editnpc": world("4000", send(1, req("EDITNPC", 2))),
    "savenpc": world("3000", send(1, req("SAVENPC", 9, "Wolf", "", 4, 2, 0, 3, 1, 0, 0,
                                                  2, 2, 2, 2))),
    "requesteditshop": world("3000", send(1, req("REQUESTEDITSHOP"))),
    "editshop": world("4000", send(1, req("EDITSHOP", 1))),
    "saveshop": world("3000", send(1, req("SAVESHOP", 3, "Stall", "Hi", "Bye", 0,
                                                   *([2, 1, 3, 1] + [0, 0, 0, 0] * 7)))),
    "requesteditspell": world("3000", send(1, req("REQUESTEDITSPELL"))),
    "editspell": world("4000", send(1, req("EDITSPELL", 1))),
    "savespell": world("3000", send(1, req("SAVESPELL", 5, "Zap", 0, 1, 3, 4, 0, 0))),
    "requesteditmap": world("2000", send(1, req("REQUESTEDITMAP"))),
    # Gates: a request below its level, one before its stage, flooding and the probe.
    "below_access": world("0000", send(1, req("WARPTO", 2))),
    "below_setaccess": world("3000", send(1, req("SETACCESS", "Hero1", 4))),
    "wrong_stage": seed("0000", send(1, req("saymsg", "early"), req("usechar", 1)), enter(1),
                        send(1, req("login", "player1", "secret1", 0, 0, 1))),
    "flood": world("0000", send(1, req("getstats") * 30)),
    "probe": world("0000", "2top"),
    "drops": world("0000", "D1", "T", "E1"),
}


def main():
    OUT.mkdir(exist_ok=True)
    for old in OUT.iterdir():
        old.unlink()
    for name, text in SEEDS.items():
        (OUT / name).write_bytes(text.encode("latin-1"))
    print(f"{len(SEEDS)} seeds in {OUT}")


if __name__ == "__main__":
    main()
