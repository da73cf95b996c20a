"""The program's objects as a screen reader reaches them through AT-SPI. Call
harness.start_accessibility() before the first of these: pyatspi is imported only then."""

PAGE = "Страница"  # the browser area's name: what the page shows is under it


def application(pid):
    """The accessible application of the process, or None while it has none."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clear_cache()  # the list of applications is read once and kept otherwise
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def nodes(root, into_page=True):
    """Every node under root in document order (without what the page shows, unless into_page)."""
    found = [root]
    if not into_page and (root.name == PAGE or root.getRoleName().startswith("document")):
        return found
    for child in root:
        if child is not None:
            found.extend(nodes(child, into_page))
    return found


def names(pid):
    """The names of every object of the program's windows (labels are named by their text)."""
    app = application(pid)
    return [node.name for node in nodes(app) if node.name] if app else []


def roles(pid, name):
    """The role names of the program's objects of that name."""
    app = application(pid)
    return [node.getRoleName() for node in nodes(app) if node.name == name] if app else []


def contents_list(pid):
    """The list F9 shows, while it is up (a closed list is not in the tree): "Содержание"."""
    app = application(pid)
    return next((node for node in nodes(app) if node.name == "Содержание"
                 and node.getRoleName() in ("list", "list box")), None) if app else None
