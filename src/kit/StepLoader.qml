import QtQuick

// A loader whose view may be made in steps, in the background, while it is
// not needed yet (`ahead`), and is finished at once when it is. The view is
// always made with the properties handed to `make`, given at its creation:
// a background making cut short is begun again with them. (The loader's own
// switch from a background load to an immediate one drops them, and a view
// with a required property then fails to come up.)
Loader {
    id: loader
    property bool ahead: false
    property url madeSource
    property var madeProperties: ({})

    // Makes the view anew from the file with the properties; an empty file
    // takes the view away.
    function make(file, properties) {
        madeSource = file
        madeProperties = properties
        source = ""
        asynchronous = ahead
        if (file.toString() !== "")
            setSource(file, properties)
    }
    onAheadChanged: {
        if (!ahead && status === Loader.Loading && madeSource.toString() !== "") {
            source = ""
            asynchronous = false
            setSource(madeSource, madeProperties)
        } else {
            asynchronous = ahead
        }
    }
}
