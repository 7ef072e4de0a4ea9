"""Reading window.quadrim.dump(): the scene as nested nodes (see engine/runtime/SceneDump.h)."""


def walk(node):
    if node is None:
        return
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def nodes(dump):
    yield from walk(dump.get("scene"))
    yield from walk(dump.get("overlay"))


def find(dump, cls):
    return next((n for n in nodes(dump) if n.get("class") == cls), None)


def count(dump, cls):
    return sum(1 for n in nodes(dump) if n.get("class") == cls and n.get("visible"))


def texts(dump):
    return [n["text"] for n in nodes(dump) if n.get("visible") and n.get("text")]


def shows(dump, text):
    """A text on screen, also when a label breaks it over lines."""
    shown = texts(dump)
    return any(text in t for t in shown) or text in "".join(shown)


def label(dump, text):
    """The visible label with exactly this text, front-most last."""
    found = [n for n in nodes(dump) if n.get("visible") and n.get("text") == text]
    return found[-1] if found else None


def board(dump, owner_class=None):
    """The numbered tiles of the first Playground (under `owner_class` when given): sorted
    (value, x, y) with positions rounded to whole points."""
    root = find(dump, owner_class) if owner_class else None
    scope = walk(root) if root is not None else nodes(dump)
    playground = next((n for n in scope if n.get("class") == "Playground"), None)
    if playground is None:
        return []
    tiles = []
    for tile in walk(playground):
        if tile.get("class") != "PlaygroundTile" or not tile.get("visible"):
            continue
        value = next((n["text"] for n in walk(tile) if n.get("text")), None)
        if value is not None:
            tiles.append((value, round(tile["position"][0]), round(tile["position"][1])))
    return sorted(tiles)


def color(dump, cls):
    node = find(dump, cls)
    return node.get("color") if node else None
