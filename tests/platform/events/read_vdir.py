#!/usr/bin/python3
"""Reads a folder of vdir collections as an outside calendar program does
(the Debian python3-icalendar package) and prints what it finds as JSON."""
import datetime
import json
import os
import sys

import icalendar


def moment(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            return "floating " + value.isoformat()
        return value.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    return value.isoformat()


def tzids(component, out):
    for name, value in component.property_items(recursive=False, sorted=False):
        params = getattr(value, "params", {})
        if "TZID" in params:
            out.add(params["TZID"])
    for sub in component.subcomponents:
        if sub.name != "VTIMEZONE":
            tzids(sub, out)


def read_item(path):
    with open(path, "rb") as f:
        raw = f.read()
    cal = icalendar.Calendar.from_ical(raw)
    named = set()
    tzids(cal, named)
    defined = {str(z["TZID"]) for z in cal.walk("VTIMEZONE")}
    for todo in cal.walk("VTODO"):
        alarms = []
        for alarm in todo.walk("VALARM"):
            trigger = alarm.decoded("TRIGGER")
            alarms.append(moment(trigger) if not isinstance(trigger, datetime.timedelta) else str(trigger))
        rrule = todo.get("RRULE")
        return {
            "uid": str(todo["UID"]),
            "title": str(todo.get("SUMMARY", "")),
            "due": moment(todo.decoded("DUE")) if "DUE" in todo else None,
            "alarms": alarms,
            "rrule": rrule.to_ical().decode() if rrule is not None else None,
            "zonesNamed": sorted(named),
            "zonesDefined": sorted(defined),
        }
    return None


def main(root):
    lists = []
    for folder in sorted(os.listdir(root)):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        meta = {}
        for key in ("displayname", "color"):
            try:
                with open(os.path.join(path, key), encoding="utf-8") as f:
                    meta[key] = f.read().strip()
            except FileNotFoundError:
                meta[key] = None
        items = [read_item(os.path.join(path, n)) for n in sorted(os.listdir(path)) if n.endswith(".ics")]
        lists.append({"folder": folder, "name": meta["displayname"], "color": meta["color"],
                      "items": [i for i in items if i]})
    json.dump({"lists": lists}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
